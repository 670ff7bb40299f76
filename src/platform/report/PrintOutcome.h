#pragma once

namespace report {

// What became of a print the operator asked for.
enum class PrintOutcome {
    Failed,   // nothing went out, and the operator has been told why
    Closed,   // the preview was closed without printing or saving its pages
    Printed,  // the pages went to a printer or into a file
};

} // namespace report
