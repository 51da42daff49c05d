/*
 * Turns the constraints around one view into linear equations over its subviews' positions and
 * sizes, solves them and returns new frames without moving anything itself. Constraints are
 * gathered and filtered first, which also numbers the unknown subviews; only then is the column
 * count fixed and a row built for each constraint. Elimination then splits the columns into
 * determined and free ones. Free columns keep the current frame's value and the others are
 * computed from them. Contradictory rows end the solve with a problem text and no frames.
 */
#include "LayoutSolver.h"

#include <cmath>
#include <map>

#include "qv/ui/LayoutConstraint.h"
#include "qv/ui/View.h"

namespace qv::ui {
namespace {

// A coefficient smaller than this counts as zero, so rounding residue is not taken for a pivot.
constexpr double Epsilon = 1e-9;

// Unknowns of one subview, in column order: x, width, top (downwards), height.
enum Column { X = 0, W = 1, T = 2, H = 3 };

// One equation: the sum of coefficients times unknowns equals rhs. There are four coefficients for
// each unknown subview.
struct Row {
    std::vector<double> coefficients;
    double rhs = 0;
};

// An attribute as a linear form over a view's four unknowns.
struct AttributeForm {
    double x = 0, w = 0, t = 0, h = 0;
    bool valid = true;
};

// Right is x + w, hence {1, 1, 0, 0}. CenterY is t + h / 2, so a view with top 10 and height 30
// gives 25. Leading is treated as left and trailing as right. An attribute without a form comes
// back invalid, and the solver then leaves the constraint out.
AttributeForm formOf(LayoutAttribute attribute) {
    switch (attribute) {
        case LayoutAttribute::Left:
        case LayoutAttribute::Leading:
            return {1, 0, 0, 0};
        case LayoutAttribute::Right:
        case LayoutAttribute::Trailing:
            return {1, 1, 0, 0};
        case LayoutAttribute::CenterX:
            return {1, 0.5, 0, 0};
        case LayoutAttribute::Width:
            return {0, 1, 0, 0};
        case LayoutAttribute::Top:
            return {0, 0, 1, 0};
        case LayoutAttribute::Bottom:
            return {0, 0, 1, 1};
        case LayoutAttribute::CenterY:
            return {0, 0, 1, 0.5};
        case LayoutAttribute::Height:
            return {0, 0, 0, 1};
        case LayoutAttribute::NotAnAttribute:
            break;
    }
    return {0, 0, 0, 0, false};
}

class System {
public:
    explicit System(const View& view) : myView(view) {}

    // Only the view itself and its direct subviews take part; a constraint that reaches a deeper
    // descendant is skipped here.
    bool isMember(const View* item) const { return item == &myView || item->superview().get() == &myView; }
    // The view's own size is given, and a subview that translates its autoresizing mask keeps its
    // frame, so both enter the equations as known numbers.
    bool isUnknown(const View* item) const {
        return item != &myView && !item->translatesAutoresizingMaskIntoConstraints();
    }

    // The order of first appearance fixes each view's block of four columns. The raw pointers used
    // as keys stay valid because myUnknowns shares ownership of the views.
    void addUnknown(const std::shared_ptr<View>& item) {
        if (myIndex.contains(item.get())) return;
        myIndex[item.get()] = myUnknowns.size();
        myUnknowns.push_back(item);
    }

    std::size_t columns() const { return myUnknowns.size() * 4; }
    const std::vector<std::shared_ptr<View>>& unknowns() const { return myUnknowns; }
    // Throws for a view that was not added, so addUnknown has to come before any addTerm on it.
    std::size_t indexOf(const View* item) const { return myIndex.at(item); }

    // Adds factor × item.attribute to row: into the coefficients for an unknown item, else as
    // a known value moved to the right-hand side.
    void addTerm(Row& row, const View& item, const AttributeForm& form, double factor) const {
        if (isUnknown(&item)) {
            std::size_t base = indexOf(&item) * 4;
            // Added rather than assigned, because both ends of a constraint may be the same view:
            // width = 2 × height puts 1 in W and -2 in H of one row.
            row.coefficients[base + X] += factor * form.x;
            row.coefficients[base + W] += factor * form.w;
            row.coefficients[base + T] += factor * form.t;
            row.coefficients[base + H] += factor * form.h;
            return;
        }
        // The view serves as its own coordinate origin, so its left and top are 0. A known
        // subview's frame has y up and is turned into a distance from the top below.
        double x = 0, w = myView.bounds().width, t = 0, h = myView.bounds().height;
        if (&item != &myView) {
            Rect frame = item.frame();
            x = frame.x;
            w = frame.width;
            t = myView.bounds().height - frame.maxY();
            h = frame.height;
        }
        row.rhs -= factor * (form.x * x + form.w * w + form.t * t + form.h * h);
    }

    // The inverse of the column numbering: column 6 is view 6 / 4 = 1, unknown 6 % 4 = 2, its top.
    double currentValue(std::size_t column) const {
        const View& item = *myUnknowns[column / 4];
        Rect frame = item.frame();
        switch (column % 4) {
            case X:
                return frame.x;
            case W:
                return frame.width;
            case T:
                return myView.bounds().height - frame.maxY();
            default:
                return frame.height;
        }
    }

private:
    const View& myView;
    std::vector<std::shared_ptr<View>> myUnknowns;
    std::map<const View*, std::size_t> myIndex;
};

}  // namespace

LayoutSolution solveConstraintLayout(const View& view) {
    std::vector<std::shared_ptr<LayoutConstraint>> gathered = view.constraints();
    for (const auto& subview : view.subviews()) {
        gathered.insert(gathered.end(), subview->constraints().begin(), subview->constraints().end());
    }

    System system(view);
    struct Use {
        std::shared_ptr<View> first, second;
        // A plain pointer is enough, since gathered keeps the constraints alive for the whole
        // solve.
        const LayoutConstraint* constraint;
    };
    std::vector<Use> uses;
    for (const auto& constraint : gathered) {
        auto first = constraint->firstItem();
        auto second = constraint->secondItem();
        if (!first || !system.isMember(first.get())) continue;
        if (second && !system.isMember(second.get())) continue;
        if (!formOf(constraint->firstAttribute()).valid) continue;
        if (second && !formOf(constraint->secondAttribute()).valid) continue;
        bool touchesUnknown = system.isUnknown(first.get()) || (second && system.isUnknown(second.get()));
        // With known views only, the row would have no coefficients, and any mismatch between
        // fixed frames would be reported as a conflict.
        if (!touchesUnknown) continue;
        if (system.isUnknown(first.get())) system.addUnknown(first);
        if (second && system.isUnknown(second.get())) system.addUnknown(second);
        uses.push_back({first, second, constraint.get()});
    }
    LayoutSolution solution;
    if (uses.empty()) return solution;

    // first.attribute − multiplier × second.attribute = constant
    const std::size_t n = system.columns();
    std::vector<Row> rows;
    for (const auto& use : uses) {
        // Trailing = the view's trailing - 10 in a view 300 wide: rhs starts at -10, the second
        // term adds 300, and the row reads x + w = 290.
        Row row{std::vector<double>(n, 0.0), use.constraint->constant()};
        system.addTerm(row, *use.first, formOf(use.constraint->firstAttribute()), 1);
        if (use.second) {
            system.addTerm(row, *use.second, formOf(use.constraint->secondAttribute()), -use.constraint->multiplier());
        }
        rows.push_back(std::move(row));
    }

    // Gauss-Jordan elimination with partial pivoting.
    std::vector<long> pivotRowOfColumn(n, -1);
    std::size_t rank = 0;
    for (std::size_t column = 0; column < n && rank < rows.size(); ++column) {
        // The largest remaining coefficient becomes the pivot, which keeps the divisions from
        // magnifying rounding errors.
        std::size_t best = rank;
        for (std::size_t r = rank + 1; r < rows.size(); ++r) {
            if (std::abs(rows[r].coefficients[column]) > std::abs(rows[best].coefficients[column])) best = r;
        }
        // No usable pivot: the column stays at -1, meaning free, and rank does not advance, so the
        // same row is tried on the next column.
        if (std::abs(rows[best].coefficients[column]) < Epsilon) continue;
        std::swap(rows[rank], rows[best]);
        Row& pivot = rows[rank];
        // Copied before the division, because the loop overwrites this very coefficient.
        double scale = pivot.coefficients[column];
        for (double& c : pivot.coefficients) c /= scale;
        pivot.rhs /= scale;
        // Rows above the pivot are cleared as well as those below, so a pivot row ends up
        // depending only on free columns and needs no back substitution.
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (r == rank || std::abs(rows[r].coefficients[column]) < Epsilon) continue;
            double factor = rows[r].coefficients[column];
            for (std::size_t c = 0; c < n; ++c) rows[r].coefficients[c] -= factor * pivot.coefficients[c];
            rows[r].rhs -= factor * pivot.rhs;
        }
        pivotRowOfColumn[column] = static_cast<long>(rank);
        ++rank;
    }
    // These rows have no coefficients left and say 0 = rhs. Width 100 stated twice leaves 0 and
    // passes; widths 100 and 120 leave 20, a conflict.
    for (std::size_t r = rank; r < rows.size(); ++r) {
        if (std::abs(rows[r].rhs) > 1e-6) {
            solution.problem = "conflicting constraints";
            return solution;
        }
    }

    // Free columns keep their current values; pivot columns follow from them.
    std::vector<double> values(n, 0.0);
    bool undetermined = false;
    // The free columns have to be filled before the next loop, which reads them. If x + w = 290 is
    // all that is known and w is currently 80, x becomes 210.
    for (std::size_t column = 0; column < n; ++column) {
        if (pivotRowOfColumn[column] < 0) {
            values[column] = system.currentValue(column);
            undetermined = true;
        }
    }
    for (std::size_t column = 0; column < n; ++column) {
        long r = pivotRowOfColumn[column];
        if (r < 0) continue;
        double value = rows[r].rhs;
        for (std::size_t c = 0; c < n; ++c) {
            if (pivotRowOfColumn[c] < 0) value -= rows[r].coefficients[c] * values[c];
        }
        values[column] = value;
    }
    if (undetermined) solution.problem = "too few constraints to place every view";

    double height = view.bounds().height;
    for (std::size_t i = 0; i < system.unknowns().size(); ++i) {
        double x = values[i * 4 + X], w = values[i * 4 + W], t = values[i * 4 + T], h = values[i * 4 + H];
        // Back from distance below the top to y up: in a view 200 high, top 10 and height 30 give
        // y = 160.
        solution.frames.emplace_back(system.unknowns()[i], Rect(x, height - t - h, w, h));
    }
    return solution;
}

}  // namespace qv::ui
