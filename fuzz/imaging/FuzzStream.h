#pragma once
// The fuzz input as a read-only stdio stream, closed when it goes out of scope.

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct FuzzStream {
    FuzzStream(const uint8_t* data, size_t size)
        : file(size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : nullptr) {}
    ~FuzzStream()
    {
        if (file)
            std::fclose(file);
    }
    FuzzStream(const FuzzStream&) = delete;
    FuzzStream& operator=(const FuzzStream&) = delete;
    FILE* file;
};
