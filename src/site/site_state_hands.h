#pragma once

// What the site state's two files share: its line's hands made whole.

#include "site/site_state.h"

namespace tarnellcd::site_state {

inline LineHand handOf(Hand hand, std::optional<std::size_t> row = std::nullopt, bool run = false,
                       bool closing = false, Hand stopped = Hand::Idle)
{
    LineHand line;
    line.hand = hand;
    line.row = row;
    line.run = run;
    line.closing = closing;
    line.stopped = stopped;
    return line;
}

inline bool busyOnTheLine(Hand hand)
{
    return hand == Hand::Working || hand == Hand::Between || hand == Hand::Auditing ||
           hand == Hand::Stopping;
}

} // namespace tarnellcd::site_state
