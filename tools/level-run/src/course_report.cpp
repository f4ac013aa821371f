/*
 * Turns a course into plain text, one fact per line: the spawn, the goal, each checkpoint in
 * stored order, then the medal times and the fall limit.
 */
#include <fmt/format.h>
#include <levelrun/course_report.hpp>
#include <zoomfray/decimals.hpp>

namespace levelrun {

namespace {

using zoomfray::decimals::three;

std::string marker_line(std::string_view name, const zoomfray::world::markers::Marker &marker) {
    return fmt::format("{} {} {} layer {}\n", name, three(marker.position.x), three(marker.position.y),
                       marker.layer);
}

} // namespace

std::string course_report(const zoomfray::course::Course &course) {
    std::string report = marker_line("spawn", course.spawn) + marker_line("goal", course.goal);
    for (const auto &checkpoint : course.checkpoints) {
        report += marker_line("checkpoint", checkpoint);
    }
    // The order is gold, silver, bronze, and the level-run test reads the three back by position
    // after the word medals.
    report +=
        fmt::format("medals {} {} {}\n", three(course.gold), three(course.silver), three(course.bronze));
    report += fmt::format("fall_limit {}\n", three(course.fall_limit));
    return report;
}

} // namespace levelrun
