// Opening a page in Debian's headless chromium and reading what its scripts
// left in the page: the error box, the ready mark, the plots' marks and the
// first cells of the table.
#pragma once
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace lyrd {

struct BrowserPage {
  bool ok = false;
  std::string error;
  std::string html;        // the DOM after the scripts ran
  std::string errors;      // text of #errors
  std::string ready;       // data-ready of the body
  std::string marks;       // text of #marks (JSON)
  std::string firstCells;  // the first cell of the first three table rows, blank-separated
};

inline std::string browserPath() {
  for (const char* p : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (std::filesystem::exists(p)) return p;
  return {};
}

inline std::string runCapture(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 65536> buf{};
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  ::pclose(pipe);
  return out;
}

// The flags a closed network and a root account need (no sandbox only as root).
inline std::string browserCommand(const std::string& chromium, const std::filesystem::path& profile) {
  std::string c = "'" + chromium + "' --headless --disable-gpu --disable-quic --no-first-run "
                  "--disable-background-networking --disable-component-update --disable-sync "
                  "--user-data-dir='" + profile.string() + "'";
  if (::geteuid() == 0) c += " --no-sandbox";
  return c;
}

inline std::string between(const std::string& s, const std::string& open, const std::string& close) {
  std::size_t a = s.find(open);
  if (a == std::string::npos) return {};
  a += open.size();
  std::size_t b = s.find(close, a);
  return b == std::string::npos ? std::string() : s.substr(a, b - a);
}

inline std::string unescapeHtml(std::string s) {
  const std::pair<const char*, const char*> entities[] = {{"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += std::char_traits<char>::length(to))
      s.replace(at, std::char_traits<char>::length(from), to);
  return s;
}

inline BrowserPage openInBrowser(const std::string& chromium, const std::filesystem::path& file,
                                 const std::string& fragment, const std::filesystem::path& screenshot = {}) {
  BrowserPage page;
  const auto profile = file.parent_path() / "chromium-profile";
  std::string url = "file://" + std::filesystem::absolute(file).string() + (fragment.empty() ? "" : "#" + fragment);
  page.html = runCapture(browserCommand(chromium, profile) + " --dump-dom '" + url + "' 2>/dev/null");
  if (!screenshot.empty()) {
    std::filesystem::create_directories(screenshot.parent_path());
    runCapture(browserCommand(chromium, profile) + " --window-size=1400,2600 --screenshot='" + screenshot.string() +
               "' '" + url + "' 2>/dev/null");
  }
  if (page.html.find("</html>") == std::string::npos) {
    page.error = "chromium printed no page for " + url;
    return page;
  }
  page.ok = true;
  page.errors = between(page.html, "<div id=\"errors\">", "</div>");
  page.ready = between(page.html, "data-ready=\"", "\"");
  page.marks = unescapeHtml(between(page.html, "<pre id=\"marks\" hidden=\"\">", "</pre>"));
  std::string body = between(page.html, "<table id=\"entries\"", "</table>");
  std::size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    at = body.find("<tr><td>", at);
    if (at == std::string::npos) break;
    at += 8;
    std::size_t end = body.find("</td>", at);
    page.firstCells += (i ? " " : "") + body.substr(at, end - at);
  }
  return page;
}

}  // namespace lyrd
