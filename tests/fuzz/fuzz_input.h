#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarnellcd::fuzz {

// Takes bytes off the front of a fuzz input; past the end it gives zeros.
class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // Two bytes, low first: a position anywhere in a stream of up to 64 kB.
    std::uint16_t word()
    {
        const std::uint8_t low = byte();
        return static_cast<std::uint16_t>(low | byte() << 8);
    }
    std::string bytes(std::size_t count)
    {
        const std::size_t n = count < m_size - m_pos ? count : m_size - m_pos;
        std::string out(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return out;
    }
    std::string rest() { return bytes(m_size - m_pos); }
    bool empty() const { return m_pos >= m_size; }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Stops the run where a property breaks, with a line saying which.
[[noreturn]] void broken(const char* property);

} // namespace tarnellcd::fuzz
