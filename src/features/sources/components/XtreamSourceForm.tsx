import { useState } from 'react'
import { Eye, EyeOff, LogIn } from 'lucide-react'
import { TextField } from '@/components/ui/TextField'
import type { XtreamCredentials } from '@/schemas'
import type { CredentialForm } from '../hooks/useCredentialForm'
import type { XtreamFields } from '../sourceForms'
import { FormButton } from './FormButton'

interface XtreamSourceFormProps {
  form: CredentialForm<XtreamFields, XtreamCredentials>
  onLogin: () => void
}

export function XtreamSourceForm({ form, onLogin }: XtreamSourceFormProps) {
  const [showPassword, setShowPassword] = useState(false)
  const { fields, invalid, busy, change } = form
  const eyeLabel = showPassword ? 'Hide password' : 'Show password'

  return (
    <div className="flex flex-col gap-4">
      <TextField
        label="Server URL"
        placeholder="http://provider.example.com:8080"
        value={fields.server}
        invalid={invalid.has('server')}
        onChange={(event) => change('server', event.target.value)}
      />
      <div className="grid gap-4 sm:grid-cols-2">
        <TextField
          label="Username"
          placeholder="Your username"
          value={fields.username}
          invalid={invalid.has('username')}
          onChange={(event) => change('username', event.target.value)}
        />
        <TextField
          label="Password"
          placeholder="Your password"
          type={showPassword ? 'text' : 'password'}
          value={fields.password}
          invalid={invalid.has('password')}
          onChange={(event) => change('password', event.target.value)}
          trailing={
            <button
              type="button"
              aria-label={eyeLabel}
              title={eyeLabel}
              onClick={() => setShowPassword((shown) => !shown)}
              className="flex size-8 items-center justify-center rounded-lg text-custom-secondary hover:bg-fill-subtle hover:text-custom-primary"
            >
              {showPassword ? <EyeOff size={16} /> : <Eye size={16} />}
            </button>
          }
        />
      </div>
      <div className="flex justify-end">
        <FormButton icon={<LogIn size={16} />} busy={busy} onClick={onLogin}>
          {busy ? 'Logging in...' : 'Login'}
        </FormButton>
      </div>
    </div>
  )
}
