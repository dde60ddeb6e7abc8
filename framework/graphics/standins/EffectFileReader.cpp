/*
 * Turns effect file text into an EffectFileInfo by reading tokens left to right with one token of
 * look-ahead. Parse sends each top-level item to ParseTechnique or ParseDeclaration, and
 * ParseTechnique hands each statement of a pass to ParseState. They share one Scanner and its
 * position, so each function must leave it just past what it read. Malformed text inside a
 * technique stops the parse with a message, while declarations are read loosely and report no
 * errors.
 */
#include "graphics/standins/EffectFileReader.h"

#include <cctype>
#include <cstring>

namespace {

class Scanner {
public:
    explicit Scanner(const std::string& text) : s_(text) {}

    void SkipSpace() {
        for (;;) {
            while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
            if (s_.compare(pos_, 2, "//") == 0) {
                // find gives npos when a comment ends the file without a newline; pos_ is then set
                // to the size, because compare and substr throw for a position beyond it.
                pos_ = s_.find('\n', pos_);
                if (pos_ == std::string::npos) pos_ = s_.size();
            } else if (s_.compare(pos_, 2, "/*") == 0) {
                std::size_t end = s_.find("*/", pos_ + 2);
                pos_ = end == std::string::npos ? s_.size() : end + 2;
            } else {
                return;
            }
        }
    }
    bool AtEnd() {
        SkipSpace();
        return pos_ >= s_.size();
    }
    // An identifier or number, or a single punctuation character.
    std::string Next() {
        SkipSpace();
        if (pos_ >= s_.size()) return std::string();
        std::size_t start = pos_;
        // Signs and dots count as word characters, so -1.5 comes back as one token.
        auto word = [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' || c == '+';
        };
        if (word(s_[pos_])) {
            while (pos_ < s_.size() && word(s_[pos_])) ++pos_;
        } else {
            ++pos_;
        }
        return s_.substr(start, pos_ - start);
    }
    std::string Peek() {
        std::size_t keep = pos_;
        std::string t = Next();
        pos_ = keep;
        return t;
    }
    bool Accept(const char* token) {
        // Tokens are compared whole and by case, so "pass" does not match "pass0". At the end of
        // the text Peek gives an empty string, which matches no token asked for here.
        if (Peek() != token) return false;
        Next();
        return true;
    }
    // Raw text up to the closing brace of a block whose '{' was just read.
    std::string RawBlock() {
        // Shader assembly is line based, so it is copied untouched rather than split into tokens,
        // which would lose its line breaks. The first } ends it, even one within an assembly
        // comment. With none, the rest of the text is taken and ParseTechnique then reports an
        // unterminated pass.
        std::size_t end = s_.find('}', pos_);
        if (end == std::string::npos) end = s_.size();
        std::string body = s_.substr(pos_, end - pos_);
        pos_ = end < s_.size() ? end + 1 : end;
        return body;
    }
    // Skips to the end of a declaration: its ';' outside braces and angle
    // brackets.
    void SkipStatement() {
        // For sampler S = sampler_state { Texture = <T>; }; the skip starts after S. The ; inside
        // the braces is met at depth 1 and passed over; the one after } is met at depth 0 and ends
        // the skip.
        int depth = 0;
        for (std::string t = Next(); !t.empty(); t = Next()) {
            if (t == "{" || t == "<") ++depth;
            if (t == "}" || t == ">") --depth;
            if (t == ";" && depth <= 0) return;
        }
    }

private:
    const std::string& s_;
    std::size_t pos_ = 0;
};

struct TypeName {
    const char* Name;
    EffectParameterInfo::Kind Kind;
    int Components;
};
constexpr TypeName Types[] = {
    {"float", EffectParameterInfo::Vector, 1},   {"float2", EffectParameterInfo::Vector, 2},
    {"float3", EffectParameterInfo::Vector, 3},  {"float4", EffectParameterInfo::Vector, 4},
    {"vector", EffectParameterInfo::Vector, 4},  {"float4x4", EffectParameterInfo::Matrix, 16},
    {"matrix", EffectParameterInfo::Matrix, 16}, {"texture", EffectParameterInfo::Texture, 0},
    {"texture2D", EffectParameterInfo::Texture, 0},
};
constexpr const char* Modifiers[] = {"uniform", "static", "shared", "const", "extern", "row_major", "column_major"};

bool IsModifier(const std::string& t) {
    for (const char* m : Modifiers) {
        if (t == m) return true;
    }
    return false;
}

void ParseDeclaration(Scanner& in, EffectFileInfo* info) {
    std::string type = in.Next();
    while (IsModifier(type)) type = in.Next();
    EffectParameterInfo parameter;
    parameter.Name = in.Next();
    for (const TypeName& t : Types) {
        // A type not in the table leaves the Type and Components that EffectParameterInfo starts
        // with; the parameter is still listed.
        if (type == t.Name) {
            parameter.Type = t.Kind;
            parameter.Components = t.Components;
        }
    }
    if (parameter.Name != ";") info->Parameters.push_back(parameter);
    if (parameter.Name != ";" && in.Peek() != ";") in.SkipStatement();
    else in.Accept(";");
}

bool Fail(std::string* error, const std::string& message) {
    *error = message;
    return false;
}

bool ParseState(Scanner& in, const std::string& name, EffectPassInfo* pass, std::string* error) {
    EffectStateInfo state;
    state.Name = name;
    // Texture[1] = <Tex>; gives Index 1, Value Tex and IsParameter true.
    if (in.Accept("[")) {
        state.Index = std::atoi(in.Next().c_str());
        if (!in.Accept("]")) return Fail(error, "missing ] after " + name);
    }
    if (!in.Accept("=")) return Fail(error, "missing = after " + name);
    const bool shader = name == "VertexShader" || name == "PixelShader";
    if (shader && in.Accept("asm")) {
        if (!in.Accept("{")) return Fail(error, "missing { after asm");
        (name == "VertexShader" ? pass->VertexShaderAsm : pass->PixelShaderAsm) = in.RawBlock();
        in.Accept(";");
        return true;
    }
    if (in.Accept("<") || in.Accept("(")) {
        state.Value = in.Next();
        state.IsParameter = true;
        if (!in.Accept(">") && !in.Accept(")")) return Fail(error, "unclosed parameter in " + name);
    } else {
        state.Value = in.Next();
        // A compile expression is refused here. NULL is accepted but adds no state, so the pass's
        // assembly text stays as it was.
        if (shader && state.Value != "NULL" && state.Value != "null") {
            return Fail(error, name + " must be an asm block or NULL");
        }
    }
    if (!in.Accept(";")) return Fail(error, "missing ; after " + name);
    if (!shader) pass->States.push_back(state);
    return true;
}

bool ParseTechnique(Scanner& in, EffectFileInfo* info, std::string* error) {
    EffectTechniqueInfo technique;
    technique.Name = in.Next();
    if (in.Accept("<")) in.SkipStatement();
    if (!in.Accept("{")) return Fail(error, "missing { after technique " + technique.Name);
    while (!in.Accept("}")) {
        if (!in.Accept("pass")) return Fail(error, "expected pass in technique " + technique.Name);
        EffectPassInfo pass;
        if (in.Peek() != "{") pass.Name = in.Next();
        if (!in.Accept("{")) return Fail(error, "missing { after pass " + pass.Name);
        while (!in.Accept("}")) {
            if (in.AtEnd()) return Fail(error, "unterminated pass " + pass.Name);
            if (!ParseState(in, in.Next(), &pass, error)) return false;
        }
        technique.Passes.push_back(pass);
    }
    info->Techniques.push_back(technique);
    return true;
}

}  // namespace

bool EffectFileReader::Parse(const std::string& text, EffectFileInfo* info, std::string* error) {
    *info = EffectFileInfo();
    Scanner in(text);
    // Every round consumes at least one token, so the loop ends. AtEnd skips trailing space and
    // comments first; otherwise they would be read as a declaration with an empty name.
    while (!in.AtEnd()) {
        if (in.Accept("technique")) {
            // On failure info keeps what was read so far, so its contents are complete only when
            // Parse returns true.
            if (!ParseTechnique(in, info, error)) return false;
        } else {
            ParseDeclaration(in, info);
        }
    }
    // Damaged or foreign bytes read as a run of odd declarations: without a
    // technique there is nothing to draw with, so the file is not an effect.
    if (info->Techniques.empty()) return Fail(error, "no technique");
    return true;
}
