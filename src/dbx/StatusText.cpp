// The engine's text of a status, formatted once per shape (see StatusText.h).
#include "dbx/StatusText.h"

#include <ibase.h>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "dbx/Engine.h"

namespace dbx {

namespace {

constexpr size_t kShapes = 256;  // a bound, not a working set: a run meets a handful

std::string Direct(Firebird::IStatus* status) {
    char buf[4096];
    Fb::Util()->formatStatus(buf, sizeof buf, status);
    return buf;
}

// A status with each value replaced by a marker "\x01<n>\x02", and the values.
struct Shape {
    std::string key;
    std::vector<std::string> values, markers;
    std::vector<intptr_t> vector;
    bool usable = true;
};

Shape Read(const intptr_t* v) {
    Shape s;
    // The markers are made first, so that the vector can point at them.
    size_t n = 0;
    for (const intptr_t* p = v; p && *p != isc_arg_end; p += *p == isc_arg_cstring ? 3 : 2)
        if (*p == isc_arg_string || *p == isc_arg_cstring || *p == isc_arg_number || *p == isc_arg_interpreted) ++n;
    for (size_t i = 0; i < n; ++i) s.markers.push_back("\x01" + std::to_string(i) + "\x02");
    size_t i = 0;
    for (const intptr_t* p = v; p && *p != isc_arg_end; p += *p == isc_arg_cstring ? 3 : 2) {
        switch (*p) {
            case isc_arg_gds:
            case isc_arg_warning:
                s.key += (*p == isc_arg_gds ? "g" : "w") + std::to_string(p[1]) + ";";
                s.vector.insert(s.vector.end(), {p[0], p[1]});
                break;
            case isc_arg_sql_state:
                s.vector.insert(s.vector.end(), {p[0], p[1]});
                break;
            case isc_arg_string:
            case isc_arg_interpreted:
                s.values.push_back(reinterpret_cast<const char*>(p[1]));
                s.key += *p == isc_arg_string ? "s;" : "i;";
                s.vector.insert(s.vector.end(), {p[0], reinterpret_cast<intptr_t>(s.markers[i++].c_str())});
                break;
            case isc_arg_cstring:
                s.values.emplace_back(reinterpret_cast<const char*>(p[2]), size_t(p[1]));
                s.key += "s;";
                s.vector.insert(s.vector.end(), {isc_arg_string, reinterpret_cast<intptr_t>(s.markers[i++].c_str())});
                break;
            case isc_arg_number:
                s.values.push_back(std::to_string(static_cast<ISC_LONG>(p[1])));
                s.key += "n;";
                s.vector.insert(s.vector.end(), {isc_arg_string, reinterpret_cast<intptr_t>(s.markers[i++].c_str())});
                break;
            default:
                // An operating system's error and its kin: said by the engine in its own way.
                s.usable = false;
                return s;
        }
    }
    s.vector.push_back(isc_arg_end);
    return s;
}

// The text for a shape with its values; nothing when the text holds a marker it cannot fill.
std::optional<std::string> Fill(const std::string& text, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(text.size() + 64);
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '\x01') {
            out += text[i++];
            continue;
        }
        const size_t end = text.find('\x02', i);
        if (end == std::string::npos || end == i + 1) return std::nullopt;
        size_t n = 0;
        for (size_t k = i + 1; k < end; ++k) {
            if (text[k] < '0' || text[k] > '9') return std::nullopt;
            n = n * 10 + size_t(text[k] - '0');
        }
        if (n >= values.size()) return std::nullopt;
        out += values[n];
        i = end + 1;
    }
    return out;
}

std::mutex mutex;
// By shape: the text with markers, or nothing for a shape the engine formats every time.
std::map<std::string, std::optional<std::string>> shapes;

}  // namespace

std::string FormatStatus(Firebird::IStatus* status) {
    const Shape s = Read(status->getErrors());
    if (!s.usable) return Direct(status);
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = shapes.find(s.key);
        if (it != shapes.end()) {
            if (!it->second) return Direct(status);
            if (std::optional<std::string> text = Fill(*it->second, s.values)) return *text;
            return Direct(status);
        }
    }
    // First of its shape: its text with markers, kept only if it gives the engine's own text.
    Firebird::IStatus* marked = Fb::Master()->getStatus();
    marked->setErrors(s.vector.data());
    const std::string withMarkers = Direct(marked);
    marked->dispose();
    const std::string direct = Direct(status);
    const std::optional<std::string> filled = Fill(withMarkers, s.values);
    std::lock_guard<std::mutex> lock(mutex);
    if (shapes.size() >= kShapes) shapes.clear();
    shapes[s.key] = filled && *filled == direct ? std::optional<std::string>(withMarkers) : std::nullopt;
    return direct;
}

}  // namespace dbx
