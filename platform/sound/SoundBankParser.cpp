// Reading the sound bank's text: shape, types and bounds of each event, then the
// bank's event count and sound budget.
#include "platform/sound/SoundBankParser.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace td {

namespace {

using Json = nlohmann::json;

// Read looks each field up by its own key, so this list only decides which keys are noted as
// unknown. A field added to Read must be added here too, or it would take effect and still be
// reported as ignored.
constexpr std::string_view kFields[] = {"bus", "recipe", "loop", "volume", "duration", "frequency",
                                        "frequencyEnd", "repeat", "seed", "stops"};

// Field values sit at depth 3 (top, "events", the event); nothing deeper is kept,
// so a bank of nested brackets costs no memory beyond its text.
bool KeepShallow(int depth, Json::parse_event_t event, Json&) {
    // The parser reports the top object's start at depth 0, "events" at 1, an event at 2, and an
    // array or object given as a field's value at 3. That last one is kept so the field can still
    // be reported as the wrong type.
    bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    return !(opens && depth > 3);
}

std::string Number(double v) {
    char text[32];
    // Ten digits print the seed's upper bound as 1000000, where a plain %g would give 1e+06.
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// "a number", "an array", "null": what a JSON value is, for a message.
std::string KindOf(const Json& value) {
    if (value.is_null()) return "null";
    std::string name = value.type_name();
    return (name.front() == 'a' || name.front() == 'o' ? "an " : "a ") + name;
}

// An event name as it may be shown: control characters replaced, long names cut.
std::string Shown(std::string_view name) {
    constexpr size_t kLongest = 80;
    std::string out;
    // Where char is signed, the bytes of non-ASCII text are negative; without the cast they would
    // compare below 0x20 and turn into question marks.
    for (char c : name.substr(0, kLongest)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    if (name.size() > kLongest) out += "...";
    return out;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "; ") + p;
    return out;
}

// One event's checks: `faults` leave it out, `notes` are told but keep it.
class EventReader {
public:
    // Only a reference to the fields is held, so the parsed document must outlive the reader.
    EventReader(std::string_view name, const Json& fields) : fields_(fields) { recipe_.name = name; }

    // Does not stop at the first fault: the checks add to the two lists, so one warning can name
    // everything wrong with the event. Notes alone still return true.
    bool Read() {
        for (auto& [key, value] : fields_.items())
            if (std::find(std::begin(kFields), std::end(kFields), key) == std::end(kFields))
                notes_.push_back("unknown field \"" + Shown(key) + "\" ignored");
        ReadText("recipe", recipe_.recipe);
        ReadText("bus", recipe_.bus);
        ReadText("stops", recipe_.stops);
        if (const Json* loop = Field("loop")) {
            if (loop->is_boolean()) recipe_.loop = loop->get<bool>();
            else WrongType("loop", *loop, "true or false");
        }
        // ReadText has already reported a "recipe" of the wrong type, hence the is_string test: a
        // value of 5 gives one fault, not a second one about an unknown recipe.
        if (!Field("recipe")) faults_.push_back("it has no \"recipe\"");
        else if (Field("recipe")->is_string() && !IsKnownRecipeKind(recipe_.recipe))
            faults_.push_back("unknown recipe \"" + Shown(recipe_.recipe) + "\"");
        if (recipe_.bus != "music" && recipe_.bus != "effects")
            faults_.push_back("\"bus\" is \"" + Shown(recipe_.bus) + "\", not \"music\" or \"effects\"");
        if (recipe_.recipe == "stop" && recipe_.stops.empty()) faults_.push_back("a \"stop\" recipe needs the event it stops in \"stops\"");
        // Numbers last: the duration's bounds depend on the recipe kind.
        ReadNumber("volume", recipe_.volume, kVolumeRange, "");
        ReadNumber("duration", recipe_.duration, DurationRange(recipe_.recipe), " s");
        ReadNumber("frequency", recipe_.frequency, kFrequencyRange, " Hz");
        // Must come after "frequency" is read: with 880 given and no "frequencyEnd", the end
        // becomes 880 as well, not the struct's default of 440.
        recipe_.frequencyEnd = recipe_.frequency;
        ReadNumber("frequencyEnd", recipe_.frequencyEnd, kFrequencyRange, " Hz");
        ReadWhole("repeat", recipe_.repeat, kRepeatRange);
        ReadWhole("seed", recipe_.seed, kSeedRange);
        return faults_.empty();
    }

    const SoundRecipe& recipe() const { return recipe_; }
    // The warning to give, or empty when all was well.
    std::string Warning() const {
        if (!faults_.empty()) return "Sound bank event '" + Shown(recipe_.name) + "' is left out: " + Joined(faults_) + ".";
        if (!notes_.empty()) return "Sound bank event '" + Shown(recipe_.name) + "': " + Joined(notes_) + ".";
        return {};
    }

private:
    // Null means the key is absent, which leaves the default in place. A JSON null is present, so
    // the readers report it as the wrong type.
    const Json* Field(const char* key) const {
        auto it = fields_.find(key);
        return it == fields_.end() ? nullptr : &*it;
    }

    void WrongType(const char* key, const Json& value, const char* expected) {
        faults_.push_back("\"" + std::string(key) + "\" is " + KindOf(value) + ", not " + expected);
    }

    void ReadText(const char* key, std::string& out) {
        const Json* v = Field(key);
        if (!v) return;
        if (v->is_string()) out = v->get<std::string>();
        else WrongType(key, *v, "a text");
    }

    // The number given for `key`, clamped into `range`; false when missing or not a number.
    bool ReadRaw(const char* key, FieldRange range, const char* unit, double& out) {
        const Json* v = Field(key);
        if (!v) return false;
        if (!v->is_number()) {
            WrongType(key, *v, "a number");
            return false;
        }
        double given = v->get<double>();
        // A "volume" of 1.5 becomes 1 and is noted; a value already in range comes back unchanged,
        // so the comparison below adds no note.
        out = range.Clamp(given);
        if (out != given)
            notes_.push_back("\"" + std::string(key) + "\" " + Number(given) + " is outside " + Number(range.low) + " to " +
                             Number(range.high) + unit + ", " + Number(out) + " is used");
        return true;
    }

    void ReadNumber(const char* key, float& out, FieldRange range, const char* unit) {
        double v;
        if (ReadRaw(key, range, unit, v)) out = static_cast<float>(v);
    }

    void ReadWhole(const char* key, int& out, FieldRange range) {
        double v;
        if (!ReadRaw(key, range, "", v)) return;
        // Rounding follows clamping and the bounds are whole numbers, so the result stays in range
        // and fits an int. A "repeat" of 2.5 becomes 3 with a note; 40.5 is clamped to 32 and
        // needs no rounding.
        double whole = std::round(v);
        if (whole != v) notes_.push_back("\"" + std::string(key) + "\" " + Number(v) + " is rounded to " + Number(whole));
        out = static_cast<int>(whole);
    }

    const Json& fields_;
    SoundRecipe recipe_;
    std::vector<std::string> faults_, notes_;
};

// Admits recipes shortest first (ties by name) while they fit the bank's budget;
// the rest are left out with a warning each. Returns the seconds admitted.
double KeepWithinBudget(std::vector<SoundRecipe>& recipes, std::vector<SoundBankMessage>& messages) {
    std::vector<size_t> order(recipes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::vector<double> length(recipes.size());
    for (size_t i = 0; i < recipes.size(); ++i) length[i] = RecipeLength(recipes[i]);
    // Recipes come in name order, so a stable sort keeps ties by name.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return length[a] < length[b]; });
    std::vector<bool> keep(recipes.size(), false);
    double total = 0;
    for (size_t i : order) {
        // Lengths never fall along this order, so once one recipe does not fit, none after it
        // does. With lengths 100, 150 and 100, both of 100 are kept for a total of 200, and the
        // 150 is left out because 350 is over 300.
        if (total + length[i] <= SoundLimits::kBankSeconds) {
            keep[i] = true;
            total += length[i];
            continue;
        }
        messages.push_back({LogLevel::Warning, "Sound bank event '" + Shown(recipes[i].name) + "' is left out: its " +
                                                   Number(length[i]) + " s of sound would take the bank past its budget of " +
                                                   Number(SoundLimits::kBankSeconds) + " s."});
    }
    // Rebuilt by index, not by length, so the kept recipes stay in name order. The moves come last
    // because the messages above still read the names.
    std::vector<SoundRecipe> kept;
    for (size_t i = 0; i < recipes.size(); ++i)
        if (keep[i]) kept.push_back(std::move(recipes[i]));
    recipes = std::move(kept);
    return total;
}

}  // namespace

ParsedSoundBank ParseSoundBank(std::string_view text, std::string_view origin) {
    const std::string subject(origin);
    ParsedSoundBank bank;
    // The last argument turns exceptions off: text that cannot be parsed gives a discarded value
    // instead.
    Json doc = Json::parse(text.begin(), text.end(), KeepShallow, false);
    if (doc.is_discarded()) {
        bank.messages.push_back({LogLevel::Error, subject + " is not valid JSON; no sounds will play."});
        return bank;
    }
    // The order of these tests matters: doc is not const, so indexing it without "events" would
    // insert a null, and indexing an array by name would throw.
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_object()) {
        bank.messages.push_back({LogLevel::Error, subject + " has no \"events\" object at its top level; no sounds will play."});
        return bank;
    }
    const Json& events = doc["events"];
    size_t seen = 0;
    // The default JSON object is a sorted map, so events arrive in name order, which
    // KeepWithinBudget relies on to break ties.
    for (auto& [name, fields] : events.items()) {
        // Entries that turn out faulty count too: of 1030 events the first 1024 are looked at, and
        // the message below reports 6.
        if (++seen > SoundLimits::kMaxEvents) break;
        if (!fields.is_object()) {
            bank.messages.push_back({LogLevel::Warning, "Sound bank event '" + Shown(name) + "' is left out: it is " + KindOf(fields) +
                                                            ", not an object."});
            continue;
        }
        EventReader reader(name, fields);
        bool good = reader.Read();
        if (std::string warning = reader.Warning(); !warning.empty()) bank.messages.push_back({LogLevel::Warning, warning});
        if (good) bank.recipes.push_back(reader.recipe());
    }
    if (events.size() > SoundLimits::kMaxEvents)
        bank.messages.push_back({LogLevel::Warning, subject + " has " + std::to_string(events.size()) + " events; the " +
                                                        std::to_string(events.size() - SoundLimits::kMaxEvents) +
                                                        " past the first " + std::to_string(SoundLimits::kMaxEvents) +
                                                        " are left out."});
    // Runs once the events are read, since admitting the shortest first needs every length.
    bank.totalSeconds = KeepWithinBudget(bank.recipes, bank.messages);
    return bank;
}

}  // namespace td
