import { LogIn } from 'lucide-react'
import { TextField } from '@/components/ui/TextField'
import type { StalkerCredentials } from '@/schemas'
import type { CredentialForm } from '../hooks/useCredentialForm'
import type { StalkerFields } from '../sourceForms'
import { FormButton } from './FormButton'

interface StalkerSourceFormProps {
  form: CredentialForm<StalkerFields, StalkerCredentials>
  onLogin: () => void
}

export function StalkerSourceForm({ form, onLogin }: StalkerSourceFormProps) {
  const { fields, invalid, busy, change } = form
  return (
    <div className="flex flex-col gap-4">
      <div className="grid gap-4 sm:grid-cols-2">
        <TextField
          label="Portal URL"
          placeholder="http://portal.example.com:8080/c"
          value={fields.server}
          invalid={invalid.has('server')}
          onChange={(event) => change('server', event.target.value)}
        />
        <TextField
          label="MAC Address"
          placeholder="00:1A:79:XX:XX:XX"
          value={fields.macAddress}
          invalid={invalid.has('macAddress')}
          onChange={(event) => change('macAddress', event.target.value)}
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
