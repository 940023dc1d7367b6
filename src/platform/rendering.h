#pragma once
// Umbrella header of the rendering components: sprites, text meshes, particles, trails,
// animators, tile maps, and the world renderer that draws them sorted and culled.
#include "platform/animator.h"
#include "platform/animator_controller.h"
#include "platform/particles.h"
#include "platform/renderer.h"
#include "platform/sprite_renderer.h"
#include "platform/text_mesh.h"
#include "platform/tilemap_renderer.h"
#include "platform/trail.h"
