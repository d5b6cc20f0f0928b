// The help file of a parsed, checked help source, written through the vlr
// layer exactly as the viewer reads it.
#pragma once
#include <string>

#include "source.h"

// Writes the file name (created afresh); false when any record failed.
bool write_help(const std::string& name, const HelpSource& source);
