#pragma once
// Umbrella header of the UI kit: canvases and rectangle layout, images and labels, buttons,
// sliders, toggles, the on/off switch, the progress bar, scroll views, and the event system
// with pointer, keyboard and pad navigation.
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_data.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/on_off_switch.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_slider.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/world_canvas.h"
