// Holds a file open as a PDF viewer does (others may read it, not replace
// or delete it), for the record's test under Wine: prints "held" once the
// file is open, keeps it until a line or the end comes on stdin, or for
// 300 s at most. Exit 1: the file could not be opened.
// Usage: hold_file.exe FILE
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <iostream>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::cerr << "usage: hold_file FILE\n";
        return 2;
    }
    const HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::cerr << "hold_file: cannot open the file (error " << GetLastError() << ")\n";
        return 1;
    }
    std::cout << "held" << std::endl;
    auto line = std::async(std::launch::async, [] {
        std::string read;
        std::getline(std::cin, read);
    });
    line.wait_for(std::chrono::seconds(300));
    CloseHandle(file);
    ExitProcess(0); // the reader may still wait on stdin
}
