// The services the game asks of the machine it runs on, each an interface with an in-memory
// implementation for tests and scripted runs. Front ends supply the real ones.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace snapsum {

class RandomSource;
class AdClient;

// The platform's own diagnostics (a store it cannot read, a URL it cannot open). They are not the
// game's log: on the desktop they go to standard error.
class Diagnostics {
public:
    virtual ~Diagnostics() = default;
    virtual void Report(std::string_view line) = 0;
};

// The game's log: plain lines at information level, exactly as the components write them.
class Log {
public:
    virtual ~Log() = default;
    virtual void Info(std::string_view line) = 0;
};

// What a raise of a stored integer came to.
struct RaiseOutcome {
    std::int32_t kept = 0;  // the stored value now: the larger of the two
    bool rose = false;      // the value asked for was above what was stored (or nothing was)
    // Not 0 when the store's medium settles the raise only after RaiseInt has answered (the
    // page's IndexedDB, whose transaction answers later): `kept` and `rose` are then what the
    // store held in memory, and the medium's own answer comes from TakeSettledRaises under this
    // number.
    std::uint64_t settling = 0;
    friend bool operator==(const RaiseOutcome&, const RaiseOutcome&) = default;
};

// A raise as the store's medium settled it, after RaiseInt had answered.
struct SettledRaise {
    std::uint64_t raise = 0;  // the raise's RaiseOutcome::settling
    RaiseOutcome outcome;     // what the medium kept, and whether the value rose above it
    friend bool operator==(const SettledRaise&, const SettledRaise&) = default;
};

// Persisted integers by key. Keys are any text the game uses ("Best Score" has a space).
class Store {
public:
    virtual ~Store() = default;
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    // Keeps the larger of the stored value and `value`: a value that only ever rises, however
    // many copies of the game write it. Says what is kept and whether `value` rose above what
    // was stored, another copy's write included.
    virtual RaiseOutcome RaiseInt(std::string_view key, std::int32_t value) = 0;
    // The raises whose medium has settled them since the last call, each once, in the order they
    // were made; a store that settles every raise before RaiseInt returns has none. Another
    // copy's write the medium found is in each outcome, as RaiseInt would have said it.
    virtual std::vector<SettledRaise> TakeSettledRaises() { return {}; }
    // Whether TakeSettledRaises has any to give now.
    virtual bool HasSettledRaises() const { return false; }
    // Everything stored, for the scripted-play state.
    virtual std::map<std::string, std::int32_t, std::less<>> Contents() const = 0;
};

// A value as a store's medium holds it under a key, before the game reads it as an integer.
struct StoredValue {
    enum class Kind {
        Integer,  // a whole number held exactly (JSON's 12, -3)
        Number,   // a floating-point number (every JavaScript number, JSON's 1.5 or 1e3)
        Other,    // anything else, named by `type`
    };
    Kind kind = Kind::Other;
    std::int64_t integer = 0;
    double number = 0.0;
    std::string type;  // as the medium names it: "string", "boolean", "object"

    static StoredValue Whole(std::int64_t value) { return {Kind::Integer, value, 0.0, {}}; }
    static StoredValue Floating(double value) { return {Kind::Number, 0, value, {}}; }
    static StoredValue Of(std::string type) { return {Kind::Other, 0, 0.0, std::move(type)}; }
};

// What every front end's store reads: the game's integers are 32-bit whole numbers, from
// -2147483648 to 2147483647, whether held exactly or as a floating-point number (50.0 is 50).
// A stored value that is anything else ("50", 50.5, NaN, 1e10) the game cannot read: it gets
// nothing, and `problem` says why, to follow "the value of KEY ", e.g. "is not an integer of 32
// bits but the number 50.5". A store keeps such a value where it can be found and plays as if
// the key were absent.
std::optional<std::int32_t> ReadStoredInt(const StoredValue& value, std::string& problem);

// How many of what a store has set aside it keeps: the newest, the one just set aside always
// among them, so that a value that goes bad again and again never fills the disk. The page keeps
// as many values for each key; the window as many store files, each set aside whole.
inline constexpr int kSetAsideKept = 8;

// The master volume, 0..1, that every sound is scaled by.
class Audio {
public:
    virtual ~Audio() = default;
    virtual float MasterVolume() const = 0;
    virtual void SetMasterVolume(float volume) = 0;
};

// Hands a link to the system (the store app for a market:// link). Never blocks the frame loop.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void OpenUrl(std::string_view url) = 0;
};

// Everything a scene reaches outside itself. The front end owns the implementations.
struct Services {
    Store& store;
    Audio& audio;
    UrlOpener& urls;
    Log& log;
    Diagnostics& diagnostics;
    RandomSource& random;
    AdClient& ads;
};

// --- In-memory implementations -------------------------------------------------------------

class MemoryStore final : public Store {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    RaiseOutcome RaiseInt(std::string_view key, std::int32_t value) override;
    std::map<std::string, std::int32_t, std::less<>> Contents() const override { return values_; }

private:
    std::map<std::string, std::int32_t, std::less<>> values_;
};

class MemoryAudio final : public Audio {
public:
    explicit MemoryAudio(float volume = 1.0f) : volume_(volume) {}
    float MasterVolume() const override { return volume_; }
    void SetMasterVolume(float volume) override { volume_ = volume; }

private:
    float volume_;
};

// Remembers what it was asked to open.
class RecordingUrlOpener final : public UrlOpener {
public:
    void OpenUrl(std::string_view url) override { opened.emplace_back(url); }
    std::vector<std::string> opened;
};

class RecordingLog final : public Log {
public:
    void Info(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

class RecordingDiagnostics final : public Diagnostics {
public:
    void Report(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

}  // namespace snapsum
