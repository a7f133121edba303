// Checks what a driver script says the player must get against the trace of its run.
//
//   trace_expect SCRIPT TRACE
//
// Expectations are comment lines of the script, so the game itself never reads them:
//   #expect state FIELD JSON         the last state record's FIELD equals JSON
//   #expect state#N FIELD JSON       the same for the N-th state record (from 1)
//   #expect count N KIND [KEY=VALUE ...]
//                                    exactly N records of KIND whose fields have those values
//                                    (a string field compares as its text, others as JSON)
// Every expectation is checked and each one that fails is printed; the exit status is 1 when
// any failed, 2 when the script or trace cannot be read or an expectation is malformed.
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

std::string FieldText(const json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

struct Checker {
    std::vector<json> records;
    int failures = 0;

    void Fail(int line, const std::string& expectation, const std::string& why) {
        std::cerr << "line " << line << ": expected " << expectation << ", but " << why << "\n";
        ++failures;
    }

    bool State(int line, const std::string& text, std::istringstream& words, const std::string& which) {
        std::size_t wanted = 0;  // 0: the last one
        if (which.size() > 6) {
            try {
                wanted = std::stoul(which.substr(6));
            } catch (...) {
                return false;
            }
            if (wanted == 0) return false;
        }
        std::string field;
        if (!(words >> field)) return false;
        std::string rest;
        std::getline(words, rest);
        const json expected = json::parse(rest, nullptr, false);
        if (expected.is_discarded()) return false;
        std::vector<const json*> states;
        for (const json& record : records)
            if (record.value("kind", "") == "state") states.push_back(&record);
        if (states.empty()) return Fail(line, text, "the run wrote no state record"), true;
        if (wanted > states.size())
            return Fail(line, text, "the run wrote only " + std::to_string(states.size()) + " state records"), true;
        const json& state = *states[wanted == 0 ? states.size() - 1 : wanted - 1];
        if (!state.contains(field)) return Fail(line, text, "the state record has no " + field), true;
        if (state[field] != expected) Fail(line, text, "it is " + state[field].dump());
        return true;
    }

    bool Count(int line, const std::string& text, std::istringstream& words) {
        long expected = -1;
        std::string kind;
        if (!(words >> expected) || expected < 0 || !(words >> kind)) return false;
        std::vector<std::pair<std::string, std::string>> filters;
        for (std::string filter; words >> filter;) {
            const auto equals = filter.find('=');
            if (equals == std::string::npos || equals == 0) return false;
            filters.emplace_back(filter.substr(0, equals), filter.substr(equals + 1));
        }
        long found = 0;
        for (const json& record : records) {
            if (record.value("kind", "") != kind) continue;
            bool matches = true;
            for (const auto& [key, value] : filters)
                matches = matches && record.contains(key) && FieldText(record[key]) == value;
            found += matches ? 1 : 0;
        }
        if (found != expected) Fail(line, text, "the trace has " + std::to_string(found));
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: trace_expect SCRIPT TRACE\n";
        return 2;
    }
    std::ifstream script(argv[1]);
    std::ifstream trace(argv[2]);
    if (!script || !trace) {
        std::cerr << "trace_expect: cannot read " << (script ? argv[2] : argv[1]) << "\n";
        return 2;
    }
    Checker checker;
    int traceLine = 0;
    for (std::string line; std::getline(trace, line);) {
        ++traceLine;
        json record = json::parse(line, nullptr, false);
        if (record.is_discarded()) {
            std::cerr << argv[2] << ":" << traceLine << ": not a JSON record\n";
            return 2;
        }
        checker.records.push_back(std::move(record));
    }
    int lineNumber = 0;
    int expectations = 0;
    for (std::string line; std::getline(script, line);) {
        ++lineNumber;
        if (line.rfind("#expect ", 0) != 0) continue;
        ++expectations;
        const std::string text = line.substr(8);
        std::istringstream words(text);
        std::string verb;
        words >> verb;
        bool wellFormed = false;
        if (verb == "state" || verb.rfind("state#", 0) == 0)
            wellFormed = checker.State(lineNumber, text, words, verb);
        else if (verb == "count")
            wellFormed = checker.Count(lineNumber, text, words);
        if (!wellFormed) {
            std::cerr << argv[1] << ":" << lineNumber << ": cannot read the expectation '" << text << "'\n";
            return 2;
        }
    }
    if (expectations == 0) {
        std::cerr << argv[1]
                  << ": states no outcome (#expect lines); an end-to-end case must say what the player gets\n";
        return 2;
    }
    return checker.failures == 0 ? 0 : 1;
}
