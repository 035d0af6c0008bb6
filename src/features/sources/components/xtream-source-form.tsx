import { useState } from 'react'
import { Eye, EyeOff } from 'lucide-react'
import type { XtreamCredentials } from '@/domain/channel'
import type { CredentialForm } from '../hooks/use-credential-form'
import type { XtreamFields } from '../source-forms'
import { CredentialInput, LoginButton } from './credential-input'

interface XtreamSourceFormProps {
  form: CredentialForm<XtreamFields, XtreamCredentials>
  onLogin: () => void
}

export function XtreamSourceForm({ form, onLogin }: XtreamSourceFormProps) {
  const [showPassword, setShowPassword] = useState(false)
  const eyeLabel = showPassword ? 'Hide password' : 'Show password'

  return (
    <div className="flex flex-col gap-4">
      <CredentialInput form={form} name="server" label="Server URL" placeholder="http://provider.example.com:8080" />
      <div className="grid gap-4 sm:grid-cols-2">
        <CredentialInput form={form} name="username" label="Username" placeholder="Your username" />
        <CredentialInput
          form={form}
          name="password"
          label="Password"
          placeholder="Your password"
          type={showPassword ? 'text' : 'password'}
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
      <LoginButton busy={form.busy} onLogin={onLogin} />
    </div>
  )
}
