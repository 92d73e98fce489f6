/**
 * The three soft colour glows behind the main row and the footer, each over the box of the
 * disc it stands for, grown by 300px on every side.
 */
export function PageGlows() {
  return (
    <>
      <div className="page-glow pointer-events-none absolute -top-[calc(10%+300px)] -left-[calc(10%+300px)] h-[calc(50%+600px)] w-[calc(50%+600px)] [--glow:color-mix(in_oklab,var(--color-cyan-500)_18%,transparent)]" />
      <div className="page-glow pointer-events-none absolute -right-[calc(10%+300px)] -bottom-[calc(10%+300px)] h-[calc(50%+600px)] w-[calc(50%+600px)] [--glow:color-mix(in_oklab,var(--color-purple-500)_18%,transparent)]" />
      <div className="page-glow pointer-events-none absolute top-[calc(25%-300px)] left-[calc(25%-300px)] h-[calc(50%+600px)] w-[calc(50%+600px)] [--glow:color-mix(in_oklab,var(--color-blue-500)_8%,transparent)]" />
    </>
  );
}
