// A test suite that converts whole documents through the GS library, loaded
// once per suite, writing each file into a temporary folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/documents.h"
#include "support/rendix_loader.h"

namespace rendix_test {

class GsDocumentTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        lib_ = new RendixLibrary;
        lib_->Load("GS");
    }
    static void TearDownTestSuite() {
        delete lib_;
        lib_ = nullptr;
    }

    void SetUp() override {
        char pattern[] = "/tmp/vexmora_doc_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/out.mid";
    }
    void TearDown() override {
        std::remove(path_.c_str());
        rmdir(dir_.c_str());
    }

    // Converts a document whose track block holds body; returns the result.
    int Convert(const std::string &body, int tracks = 1) {
        std::remove(path_.c_str());
        return lib_->ConvertText(path_, Document(body, tracks), log_);
    }

    static inline RendixLibrary *lib_ = nullptr;
    std::string dir_, path_, log_;
};

} // namespace rendix_test
