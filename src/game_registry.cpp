// Game-side registration hooks live in their subsystems; this file anchors the game library.
namespace purro { void LinkGame() {} }
