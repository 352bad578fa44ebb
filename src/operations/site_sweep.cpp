#include "operations/site_sweep.h"

#include "operations/line_listener.h"
#include "operations/line_scan.h"
#include "operations/reply_wait.h"
#include "operations/scan_answer.h"
#include "protocol/command_frame.h"
#include "protocol/frame_log.h"

#include <algorithm>
#include <cmath>

namespace tarnellcd {
namespace {

using Outcome = SweepResult::Outcome;

constexpr int kTailSliceMs = 5;

struct Asked {
    const SweepAsk* ask;
    double at; // when its request went out (monotonicMs)
};

class Sweep {
  public:
    Sweep(SerialLink& link, int windowMs, int listenMs, bool echoes,
          const std::function<bool()>& stop)
        : m_listener(link, stop), m_windowMs(windowMs), m_listenMs(listenMs), m_echoes(echoes)
    {
        m_result.windowMs = windowMs;
    }

    SweepResult run(const std::vector<SweepAsk>& asks)
    {
        if (!quiet())
            return m_result;
        std::vector<Asked> asked;
        for (const SweepAsk& one : asks) {
            const auto request = replyRequestTo(static_cast<std::uint8_t>(one.address));
            for (int time = 0; time < one.times; ++time) {
                std::vector<std::uint8_t> before;
                const auto heard = m_listener.ask(request, m_windowMs, before);
                ++m_result.asked;
                if (!heard)
                    return ended();
                asked.push_back({&one, m_listener.askedAt()});
                // Bytes between two windows are an earlier ask's; this one's
                // answer may be on its way while they are looked into.
                const bool answered = answers(request, heard->bytes);
                // When they came, or a moment after: an answer as late as
                // that is listened for when its address is asked again.
                const double heardAt = m_listener.askedAt() + (answered ? heard->atMs.back() : 0.0);
                if (answered || !before.empty()) {
                    askAgain(asked, heardAt);
                    return m_result;
                }
            }
        }
        if (asked.empty())
            return m_result;
        // The last requests' answers may still be on their way: heard a
        // slice at a time, so that it is known when they came.
        const double until = asked.back().at + m_listenMs;
        for (double now = monotonicMs(); now < until; now = monotonicMs()) {
            std::vector<std::uint8_t> after;
            if (!m_listener.hear(std::min(kTailSliceMs, static_cast<int>(std::ceil(until - now))),
                                 after))
                return ended();
            if (!after.empty()) {
                askAgain(asked, monotonicMs());
                break;
            }
        }
        return m_result;
    }

  private:
    bool quiet()
    {
        using Quiet = LineListener::Quiet;
        switch (m_listener.waitQuiet(kReplyEndGapMs, kBusyLineLimitMs)) {
        case Quiet::Yes:
            return true;
        case Quiet::Stopped:
            m_result.outcome = Outcome::Stopped;
            return false;
        case Quiet::Busy:
        case Quiet::Lost:
            m_result.outcome = Outcome::Port;
            return false;
        }
        return false;
    }

    // Whether `heard` holds an answer: any byte, where the line gives no
    // echo (a controller may answer with a copy of the request); past the
    // request's echo where it does.
    bool answers(std::span<const std::uint8_t> request,
                 const std::vector<std::uint8_t>& heard) const
    {
        return m_echoes ? !answerAfterEcho(request, heard).empty() : !heard.empty();
    }

    SweepResult ended()
    {
        m_result.outcome = m_listener.stopped() ? Outcome::Stopped : Outcome::Port;
        return m_result;
    }

    // Something was heard by `heardAt`, after the last of `asked` went out:
    // asks again, nearest first, every address asked within the countdown's
    // second before, each listened to twice as late as its answer would
    // have come then, and the line's window more (a busy line or PC is
    // slower the second time too). The first that answers is the outcome;
    // when none does, the bytes are no answer the sweep can name, and the
    // write must not go out either.
    void askAgain(const std::vector<Asked>& asked, double heardAt)
    {
        struct Suspect {
            const SweepAsk* ask;
            int limitMs;
        };
        std::vector<Suspect> suspects;
        for (auto one = asked.rbegin(); one != asked.rend() && heardAt - one->at < kCountdownMs;
             ++one) {
            const int limit =
                std::clamp(2 * static_cast<int>(std::ceil(heardAt - one->at)) + m_listenMs,
                           m_listenMs, kCountdownMs);
            const auto known = std::ranges::find(suspects, one->ask, &Suspect::ask);
            if (known == suspects.end())
                suspects.push_back({one->ask, limit});
            else
                known->limitMs = std::max(known->limitMs, limit);
        }
        for (const auto& [suspect, limitMs] : suspects) {
            // What was on its way is let go first, so that it is not taken
            // for the answer.
            if (!quiet())
                return;
            const auto request = replyRequestTo(static_cast<std::uint8_t>(suspect->address));
            const auto heard =
                m_listener.askForAnswer(request, limitMs, kReplyEndGapMs, kCountdownMs);
            if (!heard) {
                ended();
                return;
            }
            if (answers(request, heard->bytes)) {
                m_result.outcome = Outcome::Answered;
                m_result.address = suspect->address;
                m_result.row = suspect->row;
                return;
            }
        }
        m_result.outcome = Outcome::Unexplained;
    }

    LineListener m_listener;
    int m_windowMs;
    int m_listenMs;
    bool m_echoes;
    SweepResult m_result;
};

} // namespace

int sweepWindowMs(std::optional<double> answerMs, int listenMs)
{
    if (!answerMs)
        return listenMs;
    const int window = static_cast<int>(std::ceil(*answerMs)) + kSweepMarginMs;
    return std::clamp(window, std::min(kSweepFloorMs, listenMs), listenMs);
}

SweepResult sweepAddresses(SerialLink& link, const std::vector<SweepAsk>& asks, int windowMs,
                           int listenMs, bool echoes, const std::function<bool()>& stop)
{
    return Sweep(link, windowMs, listenMs, echoes, stop).run(asks);
}

} // namespace tarnellcd
