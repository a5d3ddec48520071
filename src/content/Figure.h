// The runner figure: a humanoid of primitive meshes on a ragdoll rig, its animator (running, lane-change
// leans, jump, slide, step-jumping, lobby idle, all procedural) and the parts a runner component needs
// (capsule collider, collider points, sliding dust). Used for the player and the opponent. Content is code.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/Colour.h"

class Character;

struct FigureLook {
  lr::Colour shirt{0.15f, 0.45f, 0.95f, 1.0f};
  lr::Colour trousers{0.12f, 0.14f, 0.22f, 1.0f};
  lr::Colour skin{0.93f, 0.76f, 0.62f, 1.0f};
  lr::Colour shoes{0.95f, 0.95f, 0.95f, 1.0f};
  lr::Colour hair{0.22f, 0.14f, 0.08f, 1.0f};
  // The opponent runs towards the player: its model faces -z.
  bool facesBackwards = false;
  // Starts in the running cycle instead of the lobby stance (the opponent has no lobby).
  bool startsRunning = false;
};

// The model under `parent`, named "Model": the ragdoll rig with meshes on its parts, an lr::Animator with
// the runner controller (floats "Move", "Percentage"; bools "TurnLeftToRun", "TurnRightToRun",
// "ToStepJumping", "FromLobyToIdel"; states "Left", "Right" and the rest) and a Ragdoll component whose
// centre body is the pelvis. Its components are created when the builder that called this returns.
lr::GameObject& BuildRunnerModel(lr::GameObject& parent, const FigureLook& look);

// The figure's own object stands 1 unit above the ground it runs on (the running capsule spans 0 to 3 above
// the ground); the model's soles are on the ground. The model is 2.2 units tall and faces +z.

// Everything a runner component needs on `root` (the figure's own object): the capsule collider in its
// running shape, the two collider points, the model and the sliding dust; then wires the character's
// fields to them. The rigid body (if any) and the character component itself are the caller's.
void BuildRunnerFigure(lr::GameObject& root, Character& character, const FigureLook& look);
