#pragma once
// The 2D drawing layer in one include: the render target, sprites and their sheets, the
// painter that draws them, and labels.
//
//   auto device = eng::render::RenderDevice::CreateHeadless();          // or OpenWindow(...)
//   eng::render::SpriteLibrary sprites(assetsDir);
//   eng::render::Painter painter(device->Renderer());
//   eng::render::TextRenderer text(device->Renderer());
//   device->BeginFrame(background);
//   painter.DrawSprite(*sprites.GetSprite("Sprites/Player", "Form01"), transform, tint,
//                      eng::render::View2D::Camera(cameraCenter, pixelsPerUnit));
//   text.Draw(label, box);
//   device->SaveScreenshot("shot.png", 2);                              // before Present()
//   device->Present();
#include "platform/render/painter.h"
#include "platform/render/render_device.h"
#include "platform/render/sprite_library.h"
#include "platform/render/text_renderer.h"
