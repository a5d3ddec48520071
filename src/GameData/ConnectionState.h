// The outcome of a login, as it travels between game and backend (as its number).
// Part of the wire library: depends on nothing of the game or the engine.
#pragma once

#include <cstdint>

namespace GameData {

enum class ConnectionState : std::int32_t {
    Successful = 0,          // the answer's PlayerData holds the profile
    ConnectionTimedOut = 1,  // made by the client itself when the transport fails
    NickNameIsTaken = 2,     // the nickname belongs to another player
    NeedRegister = 3,        // no player with this identifier: ask for a nickname
    // Made by the client itself when the backend refuses the request (status 400): the nickname sent does
    // not meet its rules. Never on the wire: a record that carries it is not read.
    NickNameRefused = 4,
};

}  // namespace GameData
