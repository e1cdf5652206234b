// catalog.h: the catalog records (lift tools, skins, upgrade tables, height table) and the value
// records shared by the screens. The lists are filled once at start-up and never resized, so a
// pointer to an entry stays valid for the whole run.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Helper {

// One rival as a value of its own: a row the leaderboard screen shows, or a rival given in a list.
struct LeaderBoardInfor {
    int32_t IndexCountry = 0;
    float High = 0;
    std::string Name;
    LeaderBoardInfor() = default;
    LeaderBoardInfor(int32_t indexCountry, std::string name, float high)
        : IndexCountry(indexCountry), High(high), Name(std::move(name)) {}
    friend bool operator==(const LeaderBoardInfor&, const LeaderBoardInfor&) = default;
};

// The leaderboard: its rivals in order, 12 bytes each, their names side by side in one buffer in
// the same order (a board may hold many thousands, and is read at start-up, when every page of
// memory it takes is fresh). A rival's country and height are its own fields; its name is the
// board's to answer: it runs from where the rival's starts to where the next one's does.
class LeaderBoard {
  public:
    class Rival {
      public:
        int32_t IndexCountry = 0;
        float High = 0;

      private:
        friend class LeaderBoard;
        uint32_t nameAt_ = 0; // in names_
    };

    LeaderBoard() = default;
    // `blank` rivals with no name, country 0 and height 0.
    explicit LeaderBoard(size_t blank) : rivals_(blank) {}
    // The rivals of a list, in its order.
    LeaderBoard(const std::vector<LeaderBoardInfor>& rivals) {
        size_t bytes = 0;
        for (const LeaderBoardInfor& r : rivals) bytes += r.Name.size();
        Reserve(rivals.size(), bytes);
        for (const LeaderBoardInfor& r : rivals) Add(r.IndexCountry, r.Name, r.High);
    }

    size_t size() const { return rivals_.size(); }
    bool empty() const { return rivals_.empty(); }
    Rival& operator[](size_t i) { return rivals_[i]; }
    const Rival& operator[](size_t i) const { return rivals_[i]; }
    Rival* begin() { return rivals_.data(); }
    Rival* end() { return rivals_.data() + rivals_.size(); }
    const Rival* begin() const { return rivals_.data(); }
    const Rival* end() const { return rivals_.data() + rivals_.size(); }

    std::string_view Name(size_t i) const {
        const size_t at = rivals_[i].nameAt_;
        const size_t next = i + 1 < rivals_.size() ? rivals_[i + 1].nameAt_ : names_.size();
        return std::string_view(names_.data() + at, next - at);
    }
    // The names as they stand, for a loop over many rivals that changes none meanwhile (kept in
    // the loop's own variables, they are not looked up again after every byte the loop writes).
    class Names {
      public:
        std::string_view operator[](size_t i) const {
            const size_t at = rivals_[i].nameAt_;
            const size_t next = i + 1 < count_ ? rivals_[i + 1].nameAt_ : end_;
            return std::string_view(bytes_ + at, next - at);
        }

      private:
        friend class LeaderBoard;
        Names(const Rival* rivals, size_t count, const char* bytes, size_t end)
            : rivals_(rivals), count_(count), bytes_(bytes), end_(end) {}
        const Rival* rivals_;
        size_t count_;
        const char* bytes_;
        size_t end_;
    };
    // All the names' bytes together.
    size_t NameBytes() const { return names_.size(); }
    Names AllNames() const { return Names(rivals_.data(), rivals_.size(), names_.data(), names_.size()); }
    // The i-th rival as a value of its own.
    LeaderBoardInfor Infor(size_t i) const {
        return LeaderBoardInfor(rivals_[i].IndexCountry, std::string(Name(i)), rivals_[i].High);
    }

    // Room for this many rivals and bytes of names, taken once.
    void Reserve(size_t rivals, size_t nameBytes) {
        rivals_.reserve(rivals);
        names_.reserve(nameBytes);
    }
    void Add(int32_t indexCountry, std::string_view name, float high) {
        Rival& r = rivals_.emplace_back();
        r.IndexCountry = indexCountry;
        r.High = high;
        r.nameAt_ = static_cast<uint32_t>(names_.size());
        names_.append(name.data(), name.size());
    }
    // `count` blank rivals at the end.
    void AddBlank(size_t count) {
        Rival blank;
        blank.nameAt_ = static_cast<uint32_t>(names_.size());
        rivals_.resize(rivals_.size() + count, blank);
    }
    // Moves every later name along: for a rival here and there (a whole board is made with Add).
    void SetName(size_t i, std::string_view name) {
        const std::string_view old = Name(i);
        const std::string copy(name); // the name may be one of this board's
        names_.replace(rivals_[i].nameAt_, old.size(), copy);
        const auto moved = static_cast<uint32_t>(copy.size() - old.size()); // wraps when shorter
        for (size_t j = i + 1; j < rivals_.size(); ++j) rivals_[j].nameAt_ += moved;
    }

    friend bool operator==(const LeaderBoard& a, const LeaderBoard& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].IndexCountry != b[i].IndexCountry || a[i].High != b[i].High || a.Name(i) != b.Name(i))
                return false;
        return true;
    }

  private:
    std::vector<Rival> rivals_;
    std::string names_;
};

struct UpgradeItemInfor {
    std::string icon;
    std::string descriptions;
    std::string price;
    UpgradeItemInfor() = default;
    UpgradeItemInfor(std::string _icon, std::string _descriptions, std::string _price)
        : icon(std::move(_icon)), descriptions(std::move(_descriptions)), price(std::move(_price)) {}
};

} // namespace Helper

struct LiftTool {
    std::string name;
    std::string icon;   // sprite id
    std::string prefab; // template id of the weight's model
    int64_t value = 0;
    int64_t price = 0;
    bool Owned = false;
    bool Using = false;
};

struct Model {
    std::string name;
    std::string icon;
    std::string prefab;
    int64_t price = 0;
    bool Owned = false;
    bool Using = false;
};

struct TimeLift {
    int64_t price = 0;
    float speed = 0;
};

struct Earning {
    int64_t price = 0;
    float value = 0;
};

struct OfflineIncome {
    int64_t price = 0;
    float percent = 0;
};

struct HighPerLift {
    float high = 0;
    int32_t lift = 0;
};

// The catalog asset: six ordered lists. A catalog index identifies a tool or skin everywhere.
struct Tools {
    std::vector<LiftTool> liftTools;
    std::vector<Model> models;
    std::vector<TimeLift> TimeLifts;
    std::vector<Earning> Earnings;
    std::vector<OfflineIncome> OfflineIncomes;
    std::vector<HighPerLift> highPerLifts;
};
