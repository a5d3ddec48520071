// The pickup templates: the ticket under "Collectibles/CollectibleTicket", and the ball and firework
// builders that the block templates place. Builders only.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

// Registers the ticket template with the current engine.
void RegisterCollectibleTemplates();

// A ball pickup at a local position under the parent.
lr::GameObject& BuildBall(lr::Transform& parent, lr::Vec3 localPosition);
// A firework trigger across the track at a local position under the parent, its two effects at the sides.
lr::GameObject& BuildFireWork(lr::Transform& parent, lr::Vec3 localPosition, float trackWidth);
