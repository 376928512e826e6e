#pragma once

// Fixed-point tables of the decoder, derived at compile time from the
// numbers the Bluetooth A2DP standard publishes (loudness offsets and the
// prototype filter of the synthesis window).

#include <array>
#include <cstdint>

namespace pellaro::sbc {

// Loudness offsets by sampling-frequency index and subband.
inline constexpr int8_t kLoudnessOffset4[4][4] = {
    {-1, 0, 0, 0},
    {-2, 0, 0, 1},
    {-2, 0, 0, 1},
    {-2, 0, 0, 1},
};
inline constexpr int8_t kLoudnessOffset8[4][8] = {
    {-2, 0, 0, 0, 0, 0, 0, 1},
    {-3, 0, 0, 0, 0, 0, 1, 2},
    {-4, 0, 0, 0, 0, 0, 1, 2},
    {-4, 0, 0, 0, 0, 0, 1, 2},
};

// Prototype filter coefficients, 4 subbands (40 values).
inline constexpr double kProto4[40] = {
    0.00000000E+00,  5.36548976E-04,  1.49188357E-03,  2.73370904E-03,
    3.83720193E-03,  3.89205149E-03,  1.86581691E-03,  -3.06012286E-03,
    1.09137620E-02,  2.04385087E-02,  2.88757392E-02,  3.21939290E-02,
    2.58767811E-02,  6.13245186E-03,  -2.88217274E-02, -7.76463494E-02,
    1.35593274E-01,  1.94987841E-01,  2.46636662E-01,  2.81828203E-01,
    2.94315332E-01,  2.81828203E-01,  2.46636662E-01,  1.94987841E-01,
    -1.35593274E-01, -7.76463494E-02, -2.88217274E-02, 6.13245186E-03,
    2.58767811E-02,  3.21939290E-02,  2.88757392E-02,  2.04385087E-02,
    -1.09137620E-02, -3.06012286E-03, 1.86581691E-03,  3.89205149E-03,
    3.83720193E-03,  2.73370904E-03,  1.49188357E-03,  5.36548976E-04,
};

// Prototype filter coefficients, 8 subbands (80 values).
inline constexpr double kProto8[80] = {
    0.00000000E+00,  1.56575398E-04,  3.43256425E-04,  5.54620202E-04,
    8.23919506E-04,  1.13992507E-03,  1.47640169E-03,  1.78371725E-03,
    2.01182542E-03,  2.10371989E-03,  1.99454554E-03,  1.61656283E-03,
    9.02154502E-04,  -1.78805361E-04, -1.64973098E-03, -3.49717454E-03,
    5.65949473E-03,  8.02941163E-03,  1.04584443E-02,  1.27472335E-02,
    1.46525263E-02,  1.59045603E-02,  1.62208471E-02,  1.53184106E-02,
    1.29371806E-02,  8.85757540E-03,  2.92408442E-03,  -4.91578024E-03,
    -1.46404076E-02, -2.61098752E-02, -3.90751381E-02, -5.31873032E-02,
    6.79989431E-02,  8.29847578E-02,  9.75753918E-02,  1.11196689E-01,
    1.23264548E-01,  1.33264415E-01,  1.40753505E-01,  1.45389847E-01,
    1.46955068E-01,  1.45389847E-01,  1.40753505E-01,  1.33264415E-01,
    1.23264548E-01,  1.11196689E-01,  9.75753918E-02,  8.29847578E-02,
    -6.79989431E-02, -5.31873032E-02, -3.90751381E-02, -2.61098752E-02,
    -1.46404076E-02, -4.91578024E-03, 2.92408442E-03,  8.85757540E-03,
    1.29371806E-02,  1.53184106E-02,  1.62208471E-02,  1.59045603E-02,
    1.46525263E-02,  1.27472335E-02,  1.04584443E-02,  8.02941163E-03,
    -5.65949473E-03, -3.49717454E-03, -1.64973098E-03, -1.78805361E-04,
    9.02154502E-04,  1.61656283E-03,  1.99454554E-03,  2.10371989E-03,
    2.01182542E-03,  1.78371725E-03,  1.47640169E-03,  1.13992507E-03,
    8.23919506E-04,  5.54620202E-04,  3.43256425E-04,  1.56575398E-04,
};

namespace detail {

inline constexpr double kPi = 3.14159265358979323846;

// cos(pi * num / den) to full double precision; std::cos is not constexpr.
constexpr double cosPiRatio(int64_t num, int64_t den)
{
    num %= 2 * den; // cos has period 2 pi
    if (num < 0)
        num += 2 * den;
    if (num > den)
        num = 2 * den - num; // cos(2 pi - x) = cos(x): x now in [0, pi]
    const double x = kPi * static_cast<double>(num) / static_cast<double>(den) - kPi / 2;
    // cos(x + pi/2) = -sin(x), x in [-pi/2, pi/2]
    double term = x;
    double sum = x;
    for (int n = 1; n < 20; ++n) {
        term *= -x * x / static_cast<double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return -sum;
}

constexpr int32_t roundHalfAway(double v)
{
    return v < 0 ? -static_cast<int32_t>(-v + 0.5) : static_cast<int32_t>(v + 0.5);
}

constexpr int32_t floorToInt(double v)
{
    const auto t = static_cast<int32_t>(v);
    return (static_cast<double>(t) > v) ? t - 1 : t;
}

} // namespace detail

// Synthesis matrix: N[i][k] = cos((k + 1/2)(i + M/2) pi / M) x 2^16, rounded.
template <int M>
struct Matrix {
    int32_t n[2 * M][M];
};

template <int M>
constexpr Matrix<M> makeMatrix()
{
    Matrix<M> m{};
    for (int i = 0; i < 2 * M; ++i)
        for (int k = 0; k < M; ++k)
            m.n[i][k] = detail::roundHalfAway(detail::cosPiRatio((2 * k + 1) * (2 * i + M), 4 * M) * 65536.0);
    return m;
}

// Window for the ring form of the history. Output j sums row j of the matrix
// at ages 0, 2, 4, 6, 8 blocks (w0) and row M + j at ages 1, 3, 5, 7, 9 (w1);
// in the standard's windowing these meet coefficients j + 2Mt and j + M + 2Mt.
// The standard's decoder window is the prototype scaled by -M; here it also
// carries 2^15 for the fixed-point scale.
template <int M>
struct Window {
    int32_t w0[5 * M];
    int32_t w1[5 * M];
};

template <int M>
constexpr Window<M> makeWindow(const double (&proto)[10 * M])
{
    Window<M> w{};
    for (int j = 0; j < M; ++j) {
        for (int t = 0; t < 5; ++t) {
            w.w0[5 * j + t] = detail::floorToInt(proto[j + 2 * M * t] * -M * 32768.0);
            w.w1[5 * j + t] = detail::floorToInt(proto[j + M + 2 * M * t] * -M * 32768.0);
        }
    }
    return w;
}

inline constexpr Matrix<4> kMatrix4 = makeMatrix<4>();
inline constexpr Matrix<8> kMatrix8 = makeMatrix<8>();
inline constexpr Window<4> kWindow4 = makeWindow<4>(kProto4);
inline constexpr Window<8> kWindow8 = makeWindow<8>(kProto8);

template <int M>
constexpr const Matrix<M> &matrixFor()
{
    if constexpr (M == 4)
        return kMatrix4;
    else
        return kMatrix8;
}

template <int M>
constexpr const Window<M> &windowFor()
{
    if constexpr (M == 4)
        return kWindow4;
    else
        return kWindow8;
}

} // namespace pellaro::sbc

namespace pellaro::sbc {

// The synthesis computes only the distinct rows of the matrix; the others are
// equal or opposite to one of them, which these checks prove for the tables
// as built. For n = i + M/2: row M/2 is zero, rows M/2+1..M are the negated
// rows M-1..0, row 3M/2 is all -2^16, rows 3M/2+1..2M-1 repeat rows 3M/2-1..M+1.
template <int M>
constexpr bool matrixHasRingSymmetry(const Matrix<M> &m)
{
    for (int k = 0; k < M; ++k) {
        if (m.n[M / 2][k] != 0 || m.n[3 * M / 2][k] != -65536)
            return false;
        for (int i = M / 2 + 1; i <= M; ++i)
            if (m.n[i][k] != -m.n[M - i][k])
                return false;
        for (int i = 3 * M / 2 + 1; i < 2 * M; ++i)
            if (m.n[i][k] != m.n[3 * M - i][k])
                return false;
    }
    return true;
}
static_assert(matrixHasRingSymmetry(kMatrix4));
static_assert(matrixHasRingSymmetry(kMatrix8));

} // namespace pellaro::sbc
