// The camera's figures in the run report: the zoom step the run is at, the half width it asks
// for, the size of the view and how many targets the camera follows.
#include "camera/camera_targets.h"
#include "platform/core/world.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/camera_follow.h"
#include "run/run_report.h"

namespace {
const bool kReport = purro::RegisterRunReport(65, [](YAML::Node& root) {
    YAML::Node camera;
    if (eng::Camera* cam = eng::Camera::main()) {
        camera["view_size"] = cam->orthographicSize();
        if (auto* follow = cam->GetComponent<eng::CameraFollow>())
            camera["targets"] = static_cast<int>(follow->CameraTargets().size());
    }
    eng::World* world = eng::World::CurrentOrNull();
    if (auto* zoom = world ? world->FindObjectOfType<C_UICameraZoomButton>() : nullptr) {
        camera["zoom_step"] = zoom->m_CameraNowZoomRange;
        camera["zoom_range"] = zoom->NowZoomRange();
    }
    if (camera.size() > 0) root["camera"] = camera;
});
}  // namespace
