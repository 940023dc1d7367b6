#pragma once
// The application shell in one include: the app and its links, the screen, frame pacing, the data folder,
// atomic file writes and screen captures.
#include "platform/app/application.h"
#include "platform/app/atomic_file.h"
#include "platform/app/data_dir.h"
#include "platform/app/frame_pacer.h"
#include "platform/app/screen.h"
#include "platform/app/screen_capture.h"
