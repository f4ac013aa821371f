#pragma once
// Everything of the sectioned-document reader.
#include <sectdoc/block.hpp>
#include <sectdoc/document.hpp>
#include <sectdoc/imports.hpp>
#include <sectdoc/meta.hpp>
#include <sectdoc/parse_error.hpp>
#include <sectdoc/section.hpp>
#include <sectdoc/sections.hpp>
