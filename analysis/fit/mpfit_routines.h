#pragma once

#include "analysis/fit/mpfit.h"

// The numerical routines of the bounded fitter. Matrices are column-major with a leading
// dimension; pivot indices are 0-based.

// Euclidean norm that neither overflows nor underflows in its squares.
double mpfit_enorm(int n, const double* x);

// Householder QR of the m×n matrix `a` with optional column pivoting (columns are swapped in
// place). On return the upper triangle of `a` above the diagonal holds R, `rdiag` R's
// diagonal, `acnorm` the original column norms; `wa` is n doubles of scratch.
void mpfit_qrfac(int m, int n, double* a, int lda, bool pivot, int* ipvt, double* rdiag,
                 double* acnorm, double* wa);

// Solves min ‖[A; D] x − [b; 0]‖ given A·P = Q·R in the upper triangle of `r` and Qᵀb in
// `qtb`. The strict lower triangle of `r` receives S (with diagonal `sdiag`) of
// Pᵀ(AᵀA + DD)P = SᵀS; `wa` is n doubles of scratch.
void mpfit_qrsolv(int n, double* r, int ldr, const int* ipvt, const double* diag,
                  const double* qtb, double* x, double* sdiag, double* wa);

// The Levenberg–Marquardt parameter `par` for which the step x has ‖D x‖ within 10 % of
// `delta` (or par = 0 when the Gauss–Newton step is inside); `par` holds an estimate on entry.
void mpfit_lmpar(int n, double* r, int ldr, const int* ipvt, const double* diag,
                 const double* qtb, double delta, double* par, double* x, double* sdiag,
                 double* wa1, double* wa2);

// Replaces the upper n×n block of `r` (the R of mpfit_qrfac) by the unscaled covariance
// (RᵀR)⁻¹ in the original column order; pivots at most tol·|R00| end the rank and their rows
// and columns are zero.
void mpfit_covar(int n, double* r, int ldr, const int* ipvt, double tol, double* wa);

// What mpfit_fdjac2 needs to know of the fit.
struct MpFitJacobianSetup {
    MpFitFunction function;
    void* privateData;
    int m;
    int n;
    const int* ifree;
    int nfree;
    const MpFitParam* records;
    double epsfcn;
};

// The m×nfree Jacobian of the residuals at the full parameter vector `x` (restored on return),
// each free parameter by its side rule; `wa`, `wa2` are m doubles and `derivatives` n pointers
// of scratch. Returns 0, or the residual function's negative value when it asked to stop.
int mpfit_fdjac2(const MpFitJacobianSetup& setup, double* x, const double* fvec, double* fjac,
                 double* wa, double* wa2, double** derivatives, int* nfev);
