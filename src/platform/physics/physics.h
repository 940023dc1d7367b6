#pragma once
// Umbrella header of the 2D physics layer (Box2D behind our own components).
#include "platform/physics/collider2d.h"
#include "platform/physics/geometry.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/rigidbody3d.h"
#include "platform/physics/tile_map.h"
