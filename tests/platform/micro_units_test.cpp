#include "platform/micro_units.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

const double canary = -12345.0;

// A list as it arrives: the count element first (it counts itself), then the values.
std::vector<int32_t> micro_list(const std::vector<int32_t> &values) {
    std::vector<int32_t> list{static_cast<int32_t>(values.size() + 1)};
    list.insert(list.end(), values.begin(), values.end());
    return list;
}

} // namespace

TEST(MicroUnits, ConvertsMillionthsIntoGroups) {
    std::vector<int32_t> list = micro_list({1000000, -2500000, 1, 0, INT32_MAX, INT32_MIN});
    double out[7];
    for (double &v : out) v = canary;
    EXPECT_EQ(micro_to_vec3(list.data(), static_cast<int>(list.size()), out, 2), 2);
    EXPECT_DOUBLE_EQ(out[0], 1.0);
    EXPECT_DOUBLE_EQ(out[1], -2.5);
    EXPECT_DOUBLE_EQ(out[2], 1e-6);
    EXPECT_DOUBLE_EQ(out[3], 0.0);
    EXPECT_DOUBLE_EQ(out[4], 2147.483647);
    EXPECT_DOUBLE_EQ(out[5], -2147.483648);
    EXPECT_EQ(out[6], canary);

    std::vector<int32_t> quat = micro_list({1000000, 0, 0, 0, 0, 707107, 0, 707107});
    double q[9];
    for (double &v : q) v = canary;
    EXPECT_EQ(micro_to_quat(quat.data(), static_cast<int>(quat.size()), q, 2), 2);
    EXPECT_DOUBLE_EQ(q[0], 1.0);
    EXPECT_DOUBLE_EQ(q[5], 0.707107);
    EXPECT_EQ(q[8], canary);
}

// The count element comes from the network: whatever it claims, the decoders write no more
// groups than the caller has room for and read no more int32 than the caller holds.
TEST(MicroUnits, NeverTrustTheCountElement) {
    struct Case {
        int32_t count;   // the list's first element as received
        int held;        // int32 the caller holds, the count element included
        int room;        // groups the caller has room for
        int vec3_groups; // groups micro_to_vec3 writes
        int quat_groups; // groups micro_to_quat writes
    } cases[] = {
        {13, 13, 21, 4, 3},        // whole groups only: 12 values
        {64, 64, 21, 21, 15},      // a full P_POS block
        {85, 85, 21, 21, 21},      // a full P_QAT block
        {400, 400, 21, 21, 21},    // more than the room: the excess is ignored
        {INT32_MAX, 10, 21, 3, 2}, // a huge count over a short block
        {10, 4, 21, 1, 0},         // a count larger than the data
        {0, 10, 21, 0, 0},         // a count below 1 carries no values
        {-5, 10, 21, 0, 0},        {INT32_MIN, 10, 21, 0, 0},
        {1, 10, 21, 0, 0}, // only the count itself
        {10, 0, 21, 0, 0}, // nothing held
        {10, 10, 0, 0, 0}, // no room
    };
    for (const Case &c : cases) {
        std::vector<int32_t> block(static_cast<size_t>(c.held > 0 ? c.held : 1), 1000000);
        block[0] = c.count;
        // exactly the room the caller claims, plus one canary group
        std::vector<double> vec3(static_cast<size_t>(c.room + 1) * 3, canary);
        std::vector<double> quat(static_cast<size_t>(c.room + 1) * 4, canary);
        EXPECT_EQ(micro_to_vec3(block.data(), c.held, vec3.data(), c.room), c.vec3_groups)
            << "count " << c.count << " held " << c.held;
        EXPECT_EQ(micro_to_quat(block.data(), c.held, quat.data(), c.room), c.quat_groups)
            << "count " << c.count << " held " << c.held;
        for (size_t i = 0; i < vec3.size(); ++i) {
            EXPECT_EQ(vec3[i], i < static_cast<size_t>(c.vec3_groups) * 3 ? 1.0 : canary)
                << "count " << c.count << " slot " << i;
        }
        for (size_t i = 0; i < quat.size(); ++i) {
            EXPECT_EQ(quat[i], i < static_cast<size_t>(c.quat_groups) * 4 ? 1.0 : canary)
                << "count " << c.count << " slot " << i;
        }
    }
    EXPECT_EQ(micro_to_vec3(nullptr, 10, nullptr, 21), 0);
}

TEST(DecodeBodyState, SplitsTheWireOrder) {
    int32_t values[13];
    for (int i = 0; i < 13; ++i) values[i] = (i + 1) * 100000;
    double position[3], quaternion[4], angular[3], linear[3];
    ASSERT_EQ(decode_body_state(values, 13, position, quaternion, angular, linear), 0);
    EXPECT_DOUBLE_EQ(position[0], 0.1);
    EXPECT_DOUBLE_EQ(position[2], 0.3);
    EXPECT_DOUBLE_EQ(quaternion[0], 0.4);
    EXPECT_DOUBLE_EQ(quaternion[3], 0.7);
    EXPECT_DOUBLE_EQ(angular[0], 0.8);
    EXPECT_DOUBLE_EQ(angular[2], 1.0);
    EXPECT_DOUBLE_EQ(linear[0], 1.1);
    EXPECT_DOUBLE_EQ(linear[2], 1.3);

    double untouched[3] = {canary, canary, canary};
    EXPECT_EQ(decode_body_state(values, 12, untouched, quaternion, angular, linear), 1);
    EXPECT_EQ(untouched[0], canary);
    EXPECT_EQ(decode_body_state(nullptr, 13, untouched, quaternion, angular, linear), 1);
}
