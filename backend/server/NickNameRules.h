// The text rules the server applies to what it stores: the wire library's, shared with the game.
#pragma once

#include "GameData/NickNameRules.h"

namespace backend {

using GameData::CheckNickName;
using GameData::CheckPlayerIdText;
using GameData::CodePoint;
using GameData::CountCodePoints;
using GameData::DecodeFirst;
using GameData::EscapeForTerminal;

}  // namespace backend
