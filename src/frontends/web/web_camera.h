// The page's camera (page/camera.js) as the program's camera module
// (platform/camera_module.h's camera_module is web_camera.cpp's here).
#pragma once

// "browser" while the page's camera is on, else null: Host.camera_source.
const char* web_camera_source();
