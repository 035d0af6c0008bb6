import { Baby, Pencil, Plus, Trash2 } from 'lucide-react'
import type { Profile } from '@/domain/profile'
import { IconButton } from '@/components/ui/icon-button'

interface ProfileListProps {
  profiles: Profile[]
  activeProfileId: string
  onSelect: (profile: Profile) => void
  onEdit: (profile: Profile) => void
  onDelete: (profile: Profile) => void
  onAdd: () => void
}

function Avatar({ profile }: { profile: Profile }) {
  return (
    <span
      aria-hidden
      style={{ backgroundColor: profile.avatarColor }}
      className="flex size-10 shrink-0 items-center justify-center rounded-full text-lg font-bold text-white"
    >
      {profile.isKids ? <Baby size={20} /> : profile.name.charAt(0).toUpperCase()}
    </span>
  )
}

export function ProfileList({ profiles, activeProfileId, onSelect, onEdit, onDelete, onAdd }: ProfileListProps) {
  const deletable = profiles.length > 1
  return (
    <div className="flex flex-col gap-2">
      <ul className="flex flex-col gap-1">
        {profiles.map((profile) => {
          const active = profile.id === activeProfileId
          return (
            <li
              key={profile.id}
              className={`flex items-center gap-2 rounded-xl px-2 py-1.5 ${active ? 'bg-accent-wash' : ''}`}
            >
              <button
                type="button"
                aria-label={profile.name}
                aria-current={active || undefined}
                onClick={() => onSelect(profile)}
                className="flex min-w-0 flex-1 items-center gap-3 text-left"
              >
                <Avatar profile={profile} />
                <span className="truncate font-medium">{profile.name}</span>
                {active && <span className="text-xs font-semibold text-primary">Active</span>}
              </button>
              <IconButton small label={`Edit ${profile.name}`} onClick={() => onEdit(profile)}>
                <Pencil size={15} />
              </IconButton>
              {deletable && (
                <IconButton small label={`Delete ${profile.name}`} onClick={() => onDelete(profile)}>
                  <Trash2 size={15} />
                </IconButton>
              )}
            </li>
          )
        })}
      </ul>
      <button type="button" onClick={onAdd} className="btn-ghost inline-flex items-center gap-2 rounded-lg px-3 py-2">
        <Plus size={16} aria-hidden />
        Add Profile
      </button>
    </div>
  )
}
