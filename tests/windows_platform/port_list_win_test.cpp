// The registry's port list (run under Wine, in a private prefix).
#include "link/port_list.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace tarnellcd {
namespace {

constexpr const char* kKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

void setText(HKEY key, const char* name, DWORD type, const std::string& data)
{
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
}

// The key with exactly these values, in this order.
class SerialCommKey : public testing::Test {
  protected:
    void SetUp() override
    {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kKey);
        // HARDWARE is rebuilt at every start: its keys can only be volatile.
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, REG_OPTION_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &m_key, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        RegCloseKey(m_key);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kKey);
    }
    HKEY m_key = nullptr;
};

TEST_F(SerialCommKey, ListsTheDataOfTheValuesInEnumerationOrder)
{
    // Names in the same order by insertion and by name, as registries differ
    // in which one they enumerate by.
    setText(m_key, "\\Device\\Serial0", REG_SZ, std::string("COM1", 5));
    setText(m_key, "\\Device\\Serial1", REG_SZ, std::string("COM3", 5));
    setText(m_key, "\\Device\\Serial2", REG_EXPAND_SZ, std::string("%PORT%\0junk", 12));
    setText(m_key, "\\Device\\Serial3", REG_SZ, std::string());
    EXPECT_EQ(systemPortNames(), (std::vector<std::string>{"COM1", "COM3", "%PORT%", ""}));
}

TEST_F(SerialCommKey, LongValuesAreReadWholeAndTheListGoesOn)
{
    const std::string longName(3000, 'P');
    setText(m_key, "\\Device\\Serial0", REG_SZ, longName + '\0');
    setText(m_key, "\\Device\\Serial1", REG_SZ, std::string("COM3", 5));
    EXPECT_EQ(systemPortNames(), (std::vector<std::string>{longName, "COM3"}));
}

TEST_F(SerialCommKey, AValueThatIsNoTextEndsTheList)
{
    setText(m_key, "\\Device\\Serial0", REG_SZ, std::string("COM1", 5));
    const DWORD number = 7;
    ASSERT_EQ(RegSetValueExA(m_key, "\\Device\\Serial1", 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&number), sizeof number),
              ERROR_SUCCESS);
    setText(m_key, "\\Device\\Serial2", REG_SZ, std::string("COM9", 5));
    EXPECT_EQ(systemPortNames(), std::vector<std::string>{"COM1"});
}

TEST(SerialCommMissing, MissingKeyGivesAnEmptyListAndIsNotCreated)
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kKey);
    EXPECT_TRUE(systemPortNames().empty());
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
}

} // namespace
} // namespace tarnellcd
