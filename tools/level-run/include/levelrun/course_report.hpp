#pragma once
// The course of a world as level-run prints it.
#include <string>
#include <zoomfray/course/course.hpp>

namespace levelrun {

// "spawn X Y layer L", "goal X Y layer L", one "checkpoint X Y layer L" per checkpoint in order,
// "medals G S B" and "fall_limit F", each ending in a newline; numbers with three decimals.
std::string course_report(const zoomfray::course::Course &course);

} // namespace levelrun
