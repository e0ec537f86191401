/*
 * Turns a filter string into a tree of comparisons and logical operators, then evaluates that tree
 * against the properties of one item at a time. The parser is recursive descent over a single
 * position that moves forward through the text, with one method per precedence level. Literals
 * stay as text in the tree, because the kind to read them as is known only when the lookup returns
 * the property's value. Syntax errors therefore surface while parsing, whereas a literal of the
 * wrong kind just makes its comparison false.
 */
#include "sim/outlook/model/filter.h"

#include <cwctype>
#include <vector>

namespace sim::outlook {

enum class CompareOp { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

struct Filter::Node {
    enum class Type { And, Or, Not, Compare } type = Type::Compare;
    // And and Or use both children, Not uses only left, and Compare uses neither but fills the
    // fields below.
    std::shared_ptr<const Node> left, right;
    std::wstring property;
    CompareOp op = CompareOp::Equal;
    std::wstring literal;  // without quotes; a date keeps its # marks
};

namespace {

using Node = Filter::Node;

class Parser {
public:
    explicit Parser(std::wstring_view text) : text_(text) {}

    std::shared_ptr<const Node> parse() {
        auto root = parse_or();
        skip_space();
        // A complete expression may be followed by leftovers, as in "[A] = 1 )", which must not be
        // silently ignored.
        if (pos_ != text_.size()) fail("unexpected text after the filter");
        return root;
    }

private:
    [[noreturn]] void fail(const char* what) const { throw FilterError(what, pos_); }

    void skip_space() {
        while (pos_ < text_.size() && std::iswspace(text_[pos_])) ++pos_;
    }

    bool keyword(const wchar_t* word) {
        skip_space();
        const std::wstring_view w(word);
        if (text_.size() - pos_ < w.size() || !equal_no_case(text_.substr(pos_, w.size()), w)) return false;
        const size_t end = pos_ + w.size();
        // The word must end here, so "order" is not taken for "or" followed by "der".
        if (end < text_.size() && (std::iswalnum(text_[end]) || text_[end] == L'_')) return false;
        pos_ = end;
        return true;
    }

    static std::shared_ptr<const Node> join(Node::Type type, std::shared_ptr<const Node> l, std::shared_ptr<const Node> r) {
        auto n = std::make_shared<Node>();
        n->type = type;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // Lowest precedence: "[A] = 1 or [B] = 2 and [C] = 3" becomes Or(A, And(B, C)), since
    // parse_and has consumed both right-hand comparisons before the loop looks for another "or".
    std::shared_ptr<const Node> parse_or() {
        auto left = parse_and();
        while (keyword(L"or")) left = join(Node::Type::Or, left, parse_and());
        return left;
    }

    std::shared_ptr<const Node> parse_and() {
        auto left = parse_not();
        while (keyword(L"and")) left = join(Node::Type::And, left, parse_not());
        return left;
    }

    std::shared_ptr<const Node> parse_not() {
        // Recursing here allows repeated "not" and binds it tighter than "and": "not [A] = 1 and
        // [B] = 2" becomes And(Not(A), B).
        if (keyword(L"not")) return join(Node::Type::Not, parse_not(), nullptr);
        return parse_primary();
    }

    std::shared_ptr<const Node> parse_primary() {
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == L'(') {
            ++pos_;
            auto inner = parse_or();
            skip_space();
            if (pos_ >= text_.size() || text_[pos_] != L')') fail("missing )");
            ++pos_;
            return inner;
        }
        return parse_comparison();
    }

    std::shared_ptr<const Node> parse_comparison() {
        skip_space();
        if (pos_ >= text_.size() || text_[pos_] != L'[') fail("expected [property]");
        const size_t close = text_.find(L']', pos_);
        if (close == std::wstring_view::npos) fail("missing ]");
        auto n = std::make_shared<Node>();
        // The name is taken verbatim between the brackets, so it may contain spaces: for "[Due
        // Date]" at position 0, close is 9 and the 8 characters from 1 are kept.
        n->property = std::wstring(text_.substr(pos_ + 1, close - pos_ - 1));
        if (n->property.empty()) fail("empty property name");
        pos_ = close + 1;
        n->op = parse_operator();
        n->literal = parse_literal();
        return n;
    }

    CompareOp parse_operator() {
        skip_space();
        auto starts = [this](const wchar_t* op) {
            const std::wstring_view o(op);
            if (text_.substr(pos_, o.size()) != o) return false;
            pos_ += o.size();
            return true;
        };
        // Two-character operators are tried first; otherwise "<=" would match as "<" and leave "="
        // at the start of the value.
        if (starts(L"<>")) return CompareOp::NotEqual;
        if (starts(L"<=")) return CompareOp::LessEqual;
        if (starts(L">=")) return CompareOp::GreaterEqual;
        if (starts(L"=")) return CompareOp::Equal;
        if (starts(L"<")) return CompareOp::Less;
        if (starts(L">")) return CompareOp::Greater;
        fail("expected a comparison operator");
    }

    std::wstring parse_literal() {
        skip_space();
        if (pos_ >= text_.size()) fail("expected a value");
        const wchar_t open = text_[pos_];
        if (open == L'"' || open == L'\'') {
            std::wstring out;
            for (++pos_; pos_ < text_.size(); ++pos_) {
                if (text_[pos_] == open) {
                    // A doubled opening quote stands for one quote character, so 'It''s' reads as
                    // It's. The other kind of quote is ordinary text inside.
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == open) {
                        out += open;
                        ++pos_;
                        continue;
                    }
                    ++pos_;
                    return out;
                }
                out += text_[pos_];
            }
            fail("unterminated text value");
        }
        if (open == L'#') {
            const size_t close = text_.find(L'#', pos_ + 1);
            if (close == std::wstring_view::npos) fail("unterminated #date#");
            std::wstring out(text_.substr(pos_, close - pos_ + 1));
            pos_ = close + 1;
            return out;
        }
        // A bare value also ends at a closing parenthesis, so "([Size] > 5)" yields 5 and leaves
        // the parenthesis to parse_primary.
        const size_t start = pos_;
        while (pos_ < text_.size() && !std::iswspace(text_[pos_]) && text_[pos_] != L')') ++pos_;
        if (pos_ == start) fail("expected a value");
        return std::wstring(text_.substr(start, pos_ - start));
    }

    std::wstring_view text_;
    size_t pos_ = 0;
};

// Needs only == and < from the type; the other four operators are derived from these two.
template <class T>
bool compare(const T& a, const T& b, CompareOp op) {
    switch (op) {
        case CompareOp::Equal: return a == b;
        case CompareOp::NotEqual: return !(a == b);
        case CompareOp::Less: return a < b;
        case CompareOp::Greater: return b < a;
        case CompareOp::LessEqual: return !(b < a);
        case CompareOp::GreaterEqual: return !(a < b);
    }
    return false;
}

// Both #date# and a date quoted with its marks arrive with # characters, so marks and surrounding
// spaces are removed together: "# 12/20/2009 #" becomes "12/20/2009".
std::wstring strip_date_marks(const std::wstring& literal) {
    std::wstring s = literal;
    while (!s.empty() && (s.front() == L'#' || std::iswspace(s.front()))) s.erase(0, 1);
    while (!s.empty() && (s.back() == L'#' || std::iswspace(s.back()))) s.pop_back();
    return s;
}

// And and Or stop at the first side that decides, so the other side's properties are not looked
// up.
bool evaluate(const Node& n, const Filter::Lookup& lookup, DateOrder dates) {
    switch (n.type) {
        case Node::Type::And: return evaluate(*n.left, lookup, dates) && evaluate(*n.right, lookup, dates);
        case Node::Type::Or: return evaluate(*n.left, lookup, dates) || evaluate(*n.right, lookup, dates);
        case Node::Type::Not: return !evaluate(*n.left, lookup, dates);
        case Node::Type::Compare: break;
    }
    const Value v = lookup(n.property);
    switch (v.kind) {
        case Value::Kind::Date: {
            auto d = parse_date(strip_date_marks(n.literal), dates);
            // An unreadable literal gives false for each operator, including <>; an enclosing
            // "not" then turns that into true.
            return d && compare(minute_number(v.date), minute_number(*d), n.op);
        }
        case Value::Kind::Number: {
            auto x = parse_value(Value::Kind::Number, n.literal);
            return x && compare(v.number, x->number, n.op);
        }
        case Value::Kind::Flag: {
            auto x = parse_value(Value::Kind::Flag, n.literal);
            // Automation represents true as -1, so that spelling is accepted when the flag parser
            // does not read it.
            if (!x && equal_no_case(n.literal, L"-1")) x = Value::of_flag(true);
            return x && compare(v.flag, x->flag, n.op);
        }
        case Value::Kind::Empty:
        // Both sides are uppercased, so ordering as well as equality ignores letter case.
        case Value::Kind::Text: return compare(upper(v.text), upper(n.literal), n.op);
    }
    return false;
}

}  // namespace

// The tree holds its own copies of names and literals, so the text need not outlive this call.
Filter Filter::parse(std::wstring_view text, DateOrder dates) { return Filter(Parser(text).parse(), dates); }

bool Filter::matches(const Lookup& lookup) const { return evaluate(*root_, lookup, dates_); }

}  // namespace sim::outlook
