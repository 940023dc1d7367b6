#pragma once
// How the content names the player: the tag of its objects and the name of its character.
namespace purro {

inline constexpr const char* kPlayerTag = "Chara_Player";
inline constexpr const char* kPlayerCharaName = "Chara_Player1";

}  // namespace purro
