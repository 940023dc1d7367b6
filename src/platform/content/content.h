#pragma once
// Content loading in one include: field reflection and its load-time checks, resources and settings.
#include "platform/content/field_checks.h"
#include "platform/content/reflect.h"
#include "platform/content/resources.h"
#include "platform/content/settings.h"
