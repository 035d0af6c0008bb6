import type { ComponentProps } from 'react'
import { LogIn } from 'lucide-react'
import { TextField } from '@/components/ui/text-field'
import type { CredentialForm } from '../hooks/use-credential-form'
import { FormButton } from './form-button'

type InputProps = Omit<ComponentProps<typeof TextField>, 'value' | 'invalid' | 'onChange' | 'form' | 'name'>

interface CredentialInputProps<Fields extends Record<string, string>> extends InputProps {
  form: Pick<CredentialForm<Fields, unknown>, 'fields' | 'invalid' | 'change'>
  name: keyof Fields & string
}

/** One field of a login form, bound to the form's value and invalid mark. */
export function CredentialInput<Fields extends Record<string, string>>({
  form,
  name,
  ...input
}: CredentialInputProps<Fields>) {
  return (
    <TextField
      {...input}
      value={form.fields[name]}
      invalid={form.invalid.has(name)}
      onChange={(event) => form.change(name, event.target.value)}
    />
  )
}

export function LoginButton({ busy, onLogin }: { busy: boolean; onLogin: () => void }) {
  return (
    <div className="flex justify-end">
      <FormButton icon={<LogIn size={16} />} busy={busy} onClick={onLogin}>
        {busy ? 'Logging in...' : 'Login'}
      </FormButton>
    </div>
  )
}
