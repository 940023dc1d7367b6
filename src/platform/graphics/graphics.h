#pragma once
// The scene's drawing components in one include: the render system, renderers for sprites, text meshes, tile
// maps, particles and trails, the camera and camera follow, and notices over the screen.
#include "platform/graphics/camera.h"
#include "platform/graphics/camera_follow.h"
#include "platform/graphics/particles.h"
#include "platform/graphics/render_system.h"
#include "platform/graphics/renderer.h"
#include "platform/graphics/screen_notice.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/graphics/text_mesh.h"
#include "platform/graphics/tilemap_renderer.h"
#include "platform/graphics/trail.h"
