/*
 * Defines the single HostOpts, whose two file names start empty.
 */
#include "core/host_options.h"

HostOptions HostOpts;
