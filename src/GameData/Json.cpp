// JSON writers and readers of the wire records, on nlohmann-json.
// Part of the wire library: depends on nothing of the game or the engine.
#include "GameData/Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <system_error>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

namespace GameData {
namespace {

// ordered_json keeps members in insertion order when writing and in document order when reading.
using Json = nlohmann::ordered_json;

// One record member: its JSON name and where it lives in the record.
template <typename Record, typename Member>
struct Field {
    std::string_view Name;
    Member Record::*Pointer;
};

template <typename Record, typename Member>
constexpr Field<Record, Member> MakeField(std::string_view name, Member Record::*pointer) {
    return {name, pointer};
}

// The member tables, in declaration order: the writers emit in this order.
template <typename Record>
struct Fields;

template <>
struct Fields<PlayerData> {
    static constexpr auto List = std::make_tuple(
        MakeField("Id", &PlayerData::Id), MakeField("PlayerId", &PlayerData::PlayerId),
        MakeField("NickName", &PlayerData::NickName), MakeField("Balls", &PlayerData::Balls),
        MakeField("Tickets", &PlayerData::Tickets), MakeField("Energy", &PlayerData::Energy),
        MakeField("TotalDistance", &PlayerData::TotalDistance),
        MakeField("UnlimitedEnergy", &PlayerData::UnlimitedEnergy));
};

template <>
struct Fields<SendData> {
    static constexpr auto List = std::make_tuple(MakeField("PlayerId", &SendData::PlayerId),
                                                 MakeField("NickName", &SendData::NickName));
};

template <>
struct Fields<CallbackLogin> {
    static constexpr auto List =
        std::make_tuple(MakeField("PlayerData", &CallbackLogin::PlayerData),
                        MakeField("ConnectionState", &CallbackLogin::ConnectionState));
};

template <>
struct Fields<SendREsData> {
    static constexpr auto List = std::make_tuple(MakeField("dataform", &SendREsData::dataform));
};

// Id and ServerUrl, then the tuning values as the named table lists them.
template <std::size_t... I>
constexpr auto SettingFloatFields(std::index_sequence<I...>) {
    return std::make_tuple(MakeField(kSettingFloats[I].Name, kSettingFloats[I].Member)...);
}

template <>
struct Fields<SettingData> {
    static constexpr auto List = std::tuple_cat(
        std::make_tuple(MakeField("Id", &SettingData::Id), MakeField("ServerUrl", &SettingData::ServerUrl)),
        SettingFloatFields(std::make_index_sequence<kSettingFloats.size()>{}));
};

// ---- writing ----
// The text is assembled here rather than by the library, which prints a float through a double
// and may then give more digits than the float needs (2.672e-42 as 2.6720000000000002e-42).

template <typename Record>
void WriteRecord(const Record& record, std::string& out);

void WriteValue(std::int32_t value, std::string& out) { out += std::to_string(value); }
void WriteValue(bool value, std::string& out) { out += value ? "true" : "false"; }
void WriteValue(ConnectionState value, std::string& out) {
    WriteValue(static_cast<std::int32_t>(value), out);
}

void WriteValue(float value, std::string& out) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The shortest text that reads back as this float; whole numbers get ".0" so the member
    // always reads as a float (and 0 is always written the same way, as 0.0).
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    const std::string_view number(text, static_cast<std::size_t>(written.ptr - text));
    out += number;
    if (number.find_first_of(".e") == std::string_view::npos) {
        out += ".0";
    }
}

void WriteValue(const std::string& value, std::string& out) {
    // The library's string form: JSON escapes, UTF-8 kept as it is, and bytes that are not
    // UTF-8 replaced instead of making the writer throw.
    out += Json(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void WriteValue(const std::optional<std::string>& value, std::string& out) {
    if (value) {
        WriteValue(*value, out);
    } else {
        out += "null";
    }
}

void WriteValue(const std::optional<PlayerData>& value, std::string& out) {
    if (value) {
        WriteRecord(*value, out);
    } else {
        out += "null";
    }
}

template <typename Record>
void WriteRecord(const Record& record, std::string& out) {
    out += '{';
    bool first = true;
    std::apply(
        [&](const auto&... field) {
            auto writeOne = [&](const auto& member) {
                if (!first) {
                    out += ',';
                }
                first = false;
                out += '"';
                out += member.Name;  // the names are plain ASCII identifiers: nothing to escape
                out += "\":";
                WriteValue(record.*member.Pointer, out);
            };
            (writeOne(field), ...);
        },
        Fields<Record>::List);
    out += '}';
}

template <typename Record>
std::string WriteText(const Record& record) {
    std::string out;
    WriteRecord(record, out);
    return out;
}

// ---- reading ----

// Thrown inside the readers only; every public reader turns it into ReadResult::Error.
struct ReadFailure {
    std::string Message;
};

[[noreturn]] void Fail(std::string message) { throw ReadFailure{std::move(message)}; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

template <typename Record>
Record RecordFromJson(const Json& object);

void ValueFromJson(const Json& json, std::int32_t& out, std::string_view name) {
    if (json.is_number_integer()) {
        // Signed or unsigned storage: compare in the matching type so 2^63 and up stay out of range.
        if (json.is_number_unsigned()) {
            const auto value = json.get<std::uint64_t>();
            if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                out = static_cast<std::int32_t>(value);
                return;
            }
        } else {
            const auto value = json.get<std::int64_t>();
            if (value >= std::numeric_limits<std::int32_t>::min() &&
                value <= std::numeric_limits<std::int32_t>::max()) {
                out = static_cast<std::int32_t>(value);
                return;
            }
        }
        Fail(std::string(name) + ": integer out of the 32-bit range");
    }
    if (json.is_number_float()) {
        const double value = json.get<double>();
        if (std::trunc(value) == value && value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max()) {
            out = static_cast<std::int32_t>(value);
            return;
        }
        Fail(std::string(name) + ": expected a whole number in the 32-bit range");
    }
    Fail(std::string(name) + ": expected an integer");
}

void ValueFromJson(const Json& json, float& out, std::string_view name) {
    if (!json.is_number()) {
        Fail(std::string(name) + ": expected a number");
    }
    // The library reads every number as a double. Narrowing that double to float can round twice
    // and miss (7.038531e-26 lands one float off), so the decimal is recovered as the double's
    // shortest text (exactly the text given, for anything of up to 15 digits) and read as a
    // float directly.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, json.get<double>());
    float value = 0.0F;
    const auto read = std::from_chars(text, written.ptr, value);
    if (read.ec == std::errc::result_out_of_range) {
        if (std::fabs(json.get<double>()) >= 1.0) {
            Fail(std::string(name) + ": number out of the 32-bit float range");
        }
        value = std::signbit(json.get<double>()) ? -0.0F : 0.0F;  // below the smallest float
    } else if (read.ec != std::errc()) {
        Fail(std::string(name) + ": unreadable number");
    }
    out = value;
}

void ValueFromJson(const Json& json, bool& out, std::string_view name) {
    if (!json.is_boolean()) {
        Fail(std::string(name) + ": expected true or false");
    }
    out = json.get<bool>();
}

void ValueFromJson(const Json& json, std::string& out, std::string_view name) {
    if (!json.is_string()) {
        Fail(std::string(name) + ": expected a string");
    }
    out = json.get<std::string>();
}

void ValueFromJson(const Json& json, std::optional<std::string>& out, std::string_view name) {
    if (json.is_null()) {
        out.reset();
        return;
    }
    if (!json.is_string()) {
        Fail(std::string(name) + ": expected a string or null");
    }
    out = json.get<std::string>();
}

void ValueFromJson(const Json& json, ConnectionState& out, std::string_view name) {
    std::int32_t number = 0;
    ValueFromJson(json, number, name);
    if (number < static_cast<std::int32_t>(ConnectionState::Successful) ||
        number > static_cast<std::int32_t>(ConnectionState::NeedRegister)) {
        Fail(std::string(name) + ": " + std::to_string(number) +
             " is not a login outcome");
    }
    out = static_cast<ConnectionState>(number);
}

void ValueFromJson(const Json& json, std::optional<PlayerData>& out, std::string_view name) {
    if (json.is_null()) {
        out.reset();
        return;
    }
    if (!json.is_object()) {
        Fail(std::string(name) + ": expected an object or null");
    }
    try {
        out = RecordFromJson<PlayerData>(json);
    } catch (ReadFailure& failure) {
        failure.Message = std::string(name) + "." + failure.Message;
        throw;
    }
}

// The JSON member that a record member reads from: its exact name wins wherever it stands;
// otherwise the last member that matches ignoring case, as a later duplicate overrides.
const Json* FindMember(const Json& object, std::string_view name) {
    const Json* caseless = nullptr;
    for (const auto& [key, value] : object.items()) {
        if (key == name) {
            return &value;
        }
        if (EqualsIgnoringCase(key, name)) {
            caseless = &value;
        }
    }
    return caseless;
}

template <typename Record>
Record RecordFromJson(const Json& object) {
    Record record;
    std::apply(
        [&](const auto&... field) {
            auto readOne = [&](const auto& member) {
                if (const Json* value = FindMember(object, member.Name)) {
                    ValueFromJson(*value, record.*member.Pointer, member.Name);
                }
            };
            (readOne(field), ...);
        },
        Fields<Record>::List);
    return record;
}

// Parses one JSON value, then hands it to `convert`; every failure ends as the result's Error.
template <typename T, typename Convert>
ReadResult<T> Read(std::string_view text, Convert convert) {
    ReadResult<T> result;
    try {
        const Json json = Json::parse(text);
        if (!json.is_null()) {
            result.Record = convert(json);
        }
    } catch (const ReadFailure& failure) {
        result.Error = failure.Message;
    } catch (const Json::exception& error) {
        result.Error = std::string("not JSON: ") + error.what();
    } catch (const std::exception& error) {
        result.Error = error.what();
    }
    if (!result.Error.empty()) {
        result.Record.reset();
    }
    return result;
}

template <typename Record>
ReadResult<Record> ReadRecord(std::string_view text, std::string_view recordName) {
    return Read<Record>(text, [&](const Json& json) {
        if (!json.is_object()) {
            Fail("expected a JSON object for " + std::string(recordName));
        }
        return RecordFromJson<Record>(json);
    });
}

}  // namespace

std::string ToJson(const PlayerData& record) { return WriteText(record); }
std::string ToJson(const SendData& record) { return WriteText(record); }
std::string ToJson(const CallbackLogin& record) { return WriteText(record); }
std::string ToJson(const SendREsData& record) { return WriteText(record); }
std::string ToJson(const SettingData& record) { return WriteText(record); }

std::string ToJson(const std::vector<PlayerData>& records) {
    std::string out = "[";
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        WriteRecord(records[i], out);
    }
    out += ']';
    return out;
}

ReadResult<PlayerData> ReadPlayerData(std::string_view text) {
    return ReadRecord<PlayerData>(text, "PlayerData");
}

ReadResult<SendData> ReadSendData(std::string_view text) {
    return ReadRecord<SendData>(text, "SendData");
}

ReadResult<CallbackLogin> ReadCallbackLogin(std::string_view text) {
    return ReadRecord<CallbackLogin>(text, "CallbackLogin");
}

ReadResult<SendREsData> ReadSendREsData(std::string_view text) {
    return ReadRecord<SendREsData>(text, "SendREsData");
}

ReadResult<SettingData> ReadSettingData(std::string_view text) {
    return ReadRecord<SettingData>(text, "SettingData");
}

ReadResult<std::vector<PlayerData>> ReadPlayerList(std::string_view text) {
    return Read<std::vector<PlayerData>>(text, [](const Json& json) {
        if (!json.is_array()) {
            Fail("expected a JSON array of PlayerData objects");
        }
        std::vector<PlayerData> list;
        list.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            if (!json[i].is_object()) {
                Fail("item " + std::to_string(i) + ": expected a PlayerData object");
            }
            try {
                list.push_back(RecordFromJson<PlayerData>(json[i]));
            } catch (ReadFailure& failure) {
                failure.Message = "item " + std::to_string(i) + ": " + failure.Message;
                throw;
            }
        }
        return list;
    });
}

}  // namespace GameData
