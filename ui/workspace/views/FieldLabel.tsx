export function FieldLabel(props: { htmlFor: string; text: string }) {
  return (
    <label
      htmlFor={props.htmlFor}
      className="mb-2 block font-display text-xs font-bold tracking-wider text-cyan-400"
    >
      {props.text.toUpperCase()}
    </label>
  );
}
