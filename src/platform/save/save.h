#pragma once
// Saved data in one include: typed values, the save file format and the save store.
#include "platform/save/save_data.h"
#include "platform/save/save_file_format.h"
#include "platform/save/save_value.h"
