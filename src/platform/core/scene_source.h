#pragma once
// Where worlds get their scenes. A world asks the installed source for a scene by name and
// clones the roots it returns; the content layer installs the source that reads scene files
// (content/resources.cpp) when the program starts.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"

namespace eng {

// A scene file: its root objects as templates.
class SceneAsset {
public:
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

private:
    friend class Resources;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

class SceneSource {
public:
    virtual bool SceneExists(const std::string& name) const = 0;
    // The scene, with everything it can bring into play loaded ahead; null (and a log line)
    // when it is missing or broken.
    virtual std::shared_ptr<const SceneAsset> LoadScene(const std::string& name) const = 0;

    // The source every world loads from; null before one is installed.
    static const SceneSource* Installed();
    static void Install(const SceneSource* source);

protected:
    ~SceneSource() = default;
};

}  // namespace eng
