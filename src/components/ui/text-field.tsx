import { useId, type InputHTMLAttributes, type ReactNode, type Ref } from 'react'

interface TextFieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'id'> {
  label: string
  invalid?: boolean
  /** A control drawn inside the field's right edge (an eye button, say). */
  trailing?: ReactNode
  ref?: Ref<HTMLInputElement>
}

const VALID_LOOK = 'border-hairline focus:border-primary'
const INVALID_LOOK = 'border-invalid ring-1 ring-invalid'

export function TextField({ label, invalid = false, trailing, className = '', ...input }: TextFieldProps) {
  const id = useId()
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-sm font-medium text-custom-secondary">
        {label}
      </label>
      <div className="relative">
        <input
          id={id}
          aria-invalid={invalid || undefined}
          autoComplete="off"
          spellCheck={false}
          className={`h-11 w-full rounded-xl border bg-glass-surface px-3.5 text-sm text-custom-primary transition-colors placeholder:text-custom-secondary/60 ${invalid ? INVALID_LOOK : VALID_LOOK} ${trailing ? 'pr-11' : ''} ${className}`}
          {...input}
        />
        {trailing && <div className="absolute inset-y-0 right-1.5 flex items-center">{trailing}</div>}
      </div>
    </div>
  )
}
