/*
 * Holds a scene's name, loaded flag and root objects, and the state of one load, behind read-only
 * accessors. World writes both through friendship, so outside code can only poll a load and set
 * its allowSceneActivation flag.
 */
#pragma once
// Loaded scenes and asynchronous scene loads.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"

namespace eng {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    bool loaded_ = false;
    // Owns the root objects; the plain pointers from GetRootGameObjects() do not keep an object
    // alive.
    std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class LoadSceneMode { Single, Additive };

// World keeps these in unique_ptrs, so a pointer from LoadSceneAsync() is not the caller's to
// delete.
class AsyncOperation {
public:
    // 0 to 0.9 while loading; 0.9 while activation is held; 1 once active.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return sceneName_; }
    bool failed() const { return failed_; }

private:
    friend class World;
    std::string sceneName_;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    int stage_ = 0;
    size_t cloned_ = 0;
    std::shared_ptr<const class SceneAsset> asset_;
    std::unique_ptr<Scene> staged_;
};

}  // namespace eng
