/** The three blurred colour circles behind the main row and the footer. */
export function PageGlows() {
  return (
    <>
      <div className="pointer-events-none absolute -top-[10%] -left-[10%] h-1/2 w-1/2 rounded-full bg-cyan-500/18 blur-[150px]" />
      <div className="pointer-events-none absolute -right-[10%] -bottom-[10%] h-1/2 w-1/2 rounded-full bg-purple-500/18 blur-[150px]" />
      <div className="pointer-events-none absolute top-1/4 left-1/4 h-1/2 w-1/2 rounded-full bg-blue-500/8 blur-[160px]" />
    </>
  );
}
