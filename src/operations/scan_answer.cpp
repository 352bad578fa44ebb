#include "operations/scan_answer.h"

#include "operations/reply_counter.h"
#include "operations/verify_countdown.h"
#include "protocol/command_frame.h"
#include "protocol/frame_reader.h"

#include <algorithm>

namespace tarnellcd {
namespace {

constexpr std::uint8_t kReplyCode = static_cast<std::uint8_t>(CommandCode::ReplyRequest);
// What the window's own check asks of a controller.
constexpr std::size_t kReplyBytes = VerifyCountdown::kReplyBytes;

bool startsReplyFrom(std::span<const std::uint8_t> bytes, std::uint8_t address)
{
    return bytes.size() >= 2 && bytes[0] == address && bytes[1] == kReplyCode;
}

} // namespace

ScanAnswer classifyAnswer(std::uint8_t address, std::span<const std::uint8_t> request,
                          std::span<const std::uint8_t> received)
{
    ReplyCounter counter({request.begin(), request.end()});
    counter.add(received);
    ScanAnswer answer;
    answer.bytes.assign(counter.reply().begin(), counter.reply().end());

    int replies = 0;         // whole, checked replies from this address
    std::size_t stray = 0;   // bytes no reply accounts for
    bool shortReply = false; // this address's reply, cut short
    const auto late = [&](std::uint8_t from) {
        if (std::find(answer.lateFrom.begin(), answer.lateFrom.end(), from) ==
            answer.lateFrom.end())
            answer.lateFrom.push_back(from);
    };
    const auto dropped = [&](std::span<const std::uint8_t> run) {
        if (startsReplyFrom(run, address) && run.size() < 8 && replies == 0)
            shortReply = run.size() >= kReplyBytes;
        else if (run.size() >= 2 && run[1] == kReplyCode && run[0] != address)
            late(run[0]); // another controller's reply, begun here
        else
            stray += run.size();
    };
    FrameReader reader;
    reader.feed(
        answer.bytes,
        [&](const FrameReader::Frame& frame) {
            if (!frame.crcOk || frame.bytes[1] != kReplyCode)
                return;
            if (frame.bytes[0] == address)
                ++replies;
            else
                late(frame.bytes[0]);
        },
        dropped);
    reader.flush(dropped);

    if (replies >= 2 || (replies == 1 && stray >= kReplyBytes) ||
        (replies == 0 && !shortReply && stray >= kReplyBytes))
        answer.kind = ScanAnswer::Kind::Garbled;
    else if (replies == 1 || shortReply)
        answer.kind = ScanAnswer::Kind::Reply;
    return answer;
}

} // namespace tarnellcd
