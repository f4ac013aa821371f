// Judging a match: standing teams, team scores, time up, sudden death and the final ranking.
#include <zoomfray/versus/battle/match.hpp>

#include <algorithm>
#include <limits>
#include <optional>
#include <tallyn/saturate.hpp>

namespace zoomfray::versus::battle {

namespace {

constexpr float hover_time = 2.0f;
constexpr float sudden_damage = 150.0f;
constexpr float impact_sudden_limit = 60.0f; // seconds of impact sudden death before it is judged

bool out(const Fighter &f) {
    return std::holds_alternative<Standing::Out>(f.standing.value);
}

bool stock_mode(const Rules &rules) {
    return std::holds_alternative<Mode::Stock>(rules.mode.value);
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        // Two numbers overflow only when they share a sign, so the sign of b alone tells which end
        // was passed.
        return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return sum;
}

// The damage of the team's fighters still in, each truncated toward zero, NaN as 0, saturating.
std::int64_t truncated_damage(std::span<const Fighter> fighters, std::uint8_t team) {
    std::int64_t sum = 0;
    for (const Fighter &f : fighters) {
        if (f.team == team && !out(f)) {
            sum = saturating_add(sum, tallyn::saturating_cast<std::int64_t>(f.damage));
        }
    }
    return sum;
}

// The ranking key of one fighter: (p, −a, b).
struct RankKey {
    std::int64_t p = 0;
    std::int64_t minus_a = 0;
    float b = 0.0f;
};

// Strictly before; values that do not compare (a NaN damage) count as equal.
bool before(const RankKey &x, const RankKey &y) {
    if (x.p != y.p) {
        return x.p < y.p;
    }
    if (x.minus_a != y.minus_a) {
        return x.minus_a < y.minus_a;
    }
    return x.b < y.b;
}

// The smallest value has no positive counterpart, so it becomes the largest one instead of
// overflowing.
std::int64_t negated(std::int64_t v) {
    return v == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max() : -v;
}

} // namespace

// Lists each team with at least one fighter still in, once and in ascending order.
std::vector<std::uint8_t> Match::teams_standing(std::span<const Fighter> fighters) {
    std::vector<std::uint8_t> teams;
    for (const Fighter &f : fighters) {
        if (!out(f)) {
            teams.push_back(f.team);
        }
    }
    // unique drops only neighbouring duplicates, so the list has to be sorted first.
    std::sort(teams.begin(), teams.end());
    teams.erase(std::unique(teams.begin(), teams.end()), teams.end());
    return teams;
}

// A larger score is better. With stocks, damage is negated to break ties: 3 stocks at 80 damage
// score {3, -80} and beat {3, -120}.
TeamScore Match::team_rank(std::uint8_t team) const {
    if (!stock_mode(rules)) {
        std::int64_t balance = 0;
        for (const Fighter &f : fighters) {
            // Outside stock mode fighters who are out count too, so their knockouts and falls stay
            // in the balance.
            if (f.team == team) {
                balance +=
                    static_cast<std::int64_t>(f.stats.knockouts) - static_cast<std::int64_t>(f.stats.falls);
            }
        }
        return {balance, 0};
    }
    std::int64_t stocks = 0;
    for (const Fighter &f : fighters) {
        if (f.team == team && !out(f)) {
            stocks += f.stocks;
        }
    }
    return {stocks, negated(truncated_damage(fighters, team))};
}

// Ranks the fighters, then reports the end and replaces the stage. On a draw nobody gets the
// winner's key or celebrates, and the winner value is only passed on.
void Match::finish(bool draw, std::uint8_t winner) {
    const std::size_t n = fighters.size();
    std::vector<RankKey> keys(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Fighter &f = fighters[i];
        RankKey &key = keys[i];
        if (!draw && f.team == winner) {
            key.p = 0;
        } else {
            // Fighters without a final place share 1, which puts them behind the winning team's 0.
            key.p = f.finished ? f.place : 1;
        }
        key.minus_a = negated(team_rank(f.team).first);
        if (stock_mode(rules)) {
            for (const Fighter &g : fighters) {
                if (g.team == f.team && !out(g)) {
                    // The sum is the same for all members of a team, so teammates are not told
                    // apart by their own damage.
                    key.b += g.damage;
                }
            }
        }
    }
    // A stable insertion sort: four indices at most, and a NaN damage must keep index order rather
    // than break a sort's ordering rules.
    std::vector<std::size_t> ranking(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = i;
        // Moves an index forward only past keys it strictly beats, so ties keep index order:
        // places 1, 0, 1 give the ranking 1, 0, 2.
        while (at > 0 && before(keys[i], keys[ranking[at - 1]])) {
            ranking[at] = ranking[at - 1];
            --at;
        }
        ranking[at] = i;
    }
    if (!draw) {
        for (Fighter &f : fighters) {
            if (f.team == winner) {
                f.character.celebrate();
            }
        }
    }
    events.push_back(MatchEvent::End{draw, winner});
    stage = Stage::Finished{std::move(ranking), elapsed, draw, winner};
}

// Tries the endings in order: too few fighters, elimination, the time limit of the fight and,
// last, the limit of impact sudden death.
void Match::judge() {
    const std::vector<std::uint8_t> standing = teams_standing(fighters);
    const bool sudden = std::holds_alternative<Stage::SuddenDeath>(stage.value);

    // Fewer than two fighters can never be judged by eliminations; such a match ends at once.
    if (fighters.size() < 2) {
        if (fighters.empty()) {
            finish(true, 0);
        } else {
            finish(false, fighters.front().team);
        }
        return;
    }
    // In other modes a lone remaining team does not end the fight stage; elimination decides there
    // only once sudden death has begun.
    if (stock_mode(rules) || sudden) {
        if (standing.empty()) {
            finish(true, 0);
            return;
        }
        if (standing.size() == 1) {
            finish(false, standing.front());
            return;
        }
    }

    if (std::holds_alternative<Stage::Fight>(stage.value)) {
        std::optional<float> limit = rules.time_limit;
        if (const auto *time = std::get_if<Mode::Time>(&rules.mode.value)) {
            // A timed mode's own length replaces the general limit.
            limit = time->seconds;
        }
        if (!limit || std::max(*limit - elapsed, 0.0f) != 0.0f) {
            return;
        }
        events.push_back(MatchEvent::TimeUp{});
        std::vector<std::uint8_t> candidates;
        if (stock_mode(rules)) {
            candidates = standing;
        } else {
            for (const Fighter &f : fighters) {
                candidates.push_back(f.team);
            }
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        }
        std::vector<std::uint8_t> leaders;
        std::optional<TeamScore> best;
        for (const std::uint8_t team : candidates) {
            const TeamScore score = team_rank(team);
            // A better score empties the list before the equality test adds its team, so scores 2,
            // 3, 3 leave the two teams with 3.
            if (!best || score > *best) {
                best = score;
                leaders.clear();
            }
            if (score == *best) {
                leaders.push_back(team);
            }
        }
        if (leaders.size() == 1) {
            finish(false, leaders.front());
            return;
        }
        stage = Stage::SuddenDeath{0.0f};
        events.push_back(MatchEvent::SuddenDeath{});
        for (std::size_t i = 0; i < fighters.size(); ++i) {
            Fighter &f = fighters[i];
            f.clear_combat();
            // Every member of a leading team returns with one stock, even one who was already out.
            if (std::find(leaders.begin(), leaders.end(), f.team) != leaders.end()) {
                f.stocks = 1;
                f.standing = Standing::Hovering{hover_time};
                f.damage = sudden_damage;
                f.invulnerable = hover_protection;
                place(f.character, arena.spawn(i));
            } else if (!out(f)) {
                f.standing = Standing::Out{};
                // Fighters who were out before get no second elimination event.
                events.push_back(MatchEvent::Eliminated{i});
            }
        }
        return;
    }

    const auto *death = std::get_if<Stage::SuddenDeath>(&stage.value);
    // Without impact knock-outs sudden death has no limit here and goes on until elimination
    // decides it. With them, the knock-out speed of ko_impact has already been at its floor of 200
    // since second 15.
    if (rules.impact_knockouts && death != nullptr && death->since >= impact_sudden_limit) {
        events.push_back(MatchEvent::TimeUp{});
        std::vector<std::uint8_t> least;
        std::optional<std::int64_t> lowest;
        for (const std::uint8_t team : standing) {
            // Whole points are compared, so 150.9 and 150.2 tie, and a tie for the least damage is
            // a draw.
            const std::int64_t damage = truncated_damage(fighters, team);
            if (!lowest || damage < *lowest) {
                lowest = damage;
                least.clear();
            }
            if (damage == *lowest) {
                least.push_back(team);
            }
        }
        const bool one = least.size() == 1;
        finish(!one, one ? least.front() : std::uint8_t{0});
    }
}

} // namespace zoomfray::versus::battle
