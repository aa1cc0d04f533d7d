#pragma once

namespace korv {

// The three public formats a downloaded bible can come in.
enum class SourceFormat { Unbound, Xml, BibleDatabase };

} // namespace korv
