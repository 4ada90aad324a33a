// The test HTTP server answers the real download function with the bytes it was given.
#include "support/HttpServer.h"
#include "support/TempTree.h"

#include <windows.h>
#include <urlmon.h>

#include <gtest/gtest.h>

using testsupport::HttpServer;
using testsupport::TempTree;

namespace {

HRESULT Download(const std::string& url, const std::wstring& file)
{
    return URLDownloadToFileA(nullptr, url.c_str(), testsupport::ToCp932(file).c_str(), 0, nullptr);
}

} // namespace

TEST(HttpServer, ServesGivenBytesToUrlDownloadToFile)
{
    TempTree tree;
    HttpServer server;
    const std::string icon("\x00\x00\x01\x00\x01\x00 binary \xff\x00 end", 21);
    server.Serve("/favicon.ico", icon);
    server.ServeErrorPage("/gone.ico");

    const std::wstring fetched = tree.Path(L"ニュース.url.ico");
    ASSERT_EQ(Download(server.Url("/favicon.ico"), fetched), S_OK);
    EXPECT_EQ(testsupport::ReadBytes(fetched), icon);

    const std::wstring page = tree.Path(L"page.ico");
    ASSERT_EQ(Download(server.Url("/gone.ico"), page), S_OK);
    EXPECT_NE(testsupport::ReadBytes(page).find("<html>"), std::string::npos);

    // Wine's download stores a 404 answer's body and reports success, so only the body tells.
    (void)Download(server.Url("/missing.ico"), tree.Path(L"missing.ico"));
    EXPECT_EQ(testsupport::ReadBytes(tree.Path(L"missing.ico")), "not found");
    EXPECT_EQ(server.Requests(), 3);
}

TEST(HttpServer, ClosedPortIsUnreachable)
{
    TempTree tree;
    const std::wstring file = tree.Path(L"a.ico");
    EXPECT_NE(Download(testsupport::HttpServer::ClosedPortUrl("/a.ico"), file), S_OK);
    EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
}
