// The shared temporary folder, under the name the services fixture includes.
#pragma once
#include "support/temp_folder.h"
