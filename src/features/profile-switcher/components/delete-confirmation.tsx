import type { Profile } from '@/domain/profile'

export function DeleteConfirmation(props: { profile: Profile; onConfirm: () => void; onCancel: () => void }) {
  return (
    <div className="flex flex-col gap-4">
      <p>{`Delete ${props.profile.name}?`}</p>
      <div className="flex gap-2">
        <button
          type="button"
          autoFocus
          onClick={props.onConfirm}
          className="flex-1 rounded-lg bg-primary px-4 py-2 font-semibold text-white"
        >
          Delete
        </button>
        <button type="button" onClick={props.onCancel} className="btn-ghost flex-1 rounded-lg px-4 py-2">
          Cancel
        </button>
      </div>
    </div>
  )
}
